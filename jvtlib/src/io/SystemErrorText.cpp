/*
 * Looks up the Windows message text for an error code and trims the white space at its end. A code
 * without a text gives an empty string.
 */
#include <jvtlib/io/SystemErrorText.h>

#include <windows.h>

#include <cwctype>

namespace jvtlib
{
namespace
{
constexpr DWORD kErrorTextCapacity = 1024;
} // namespace

CString GetSystemErrorText(std::uint32_t code)
{
    // Inserts are ignored because no arguments are passed for placeholders such as %1.
    wchar_t buffer[kErrorTextCapacity] = {};
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                          0, buffer, kErrorTextCapacity, nullptr);
    CString text(buffer, length);
    // The system texts end in CR LF.
    while (!text.empty() && std::iswspace(text.back()))
        text.pop_back();
    return text;
}

} // namespace jvtlib
