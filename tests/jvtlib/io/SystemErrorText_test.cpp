/*
 * Checks that Windows error codes, including an HRESULT, turn into the system's message without
 * white space at its end, and that a code without a message gives empty text.
 */
#include <jvtlib/io/SystemErrorText.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>

namespace
{

TEST(GetSystemErrorText, SystemTextWithoutTrailingLineBreak)
{
    for (const DWORD code : {static_cast<DWORD>(ERROR_ACCESS_DENIED), static_cast<DWORD>(ERROR_FILE_EXISTS),
                             static_cast<DWORD>(E_OUTOFMEMORY)})
    {
        SCOPED_TRACE(code);
        const CString text = jvtlib::GetSystemErrorText(code);
        // Stops here for empty text, on which back() is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_FALSE(std::iswspace(text.back())) << text;
    }
}

TEST(GetSystemErrorText, UnknownCodeGivesEmptyText)
{
    EXPECT_EQ(L"", jvtlib::GetSystemErrorText(0x2FFFFFFF));
}

} // namespace
