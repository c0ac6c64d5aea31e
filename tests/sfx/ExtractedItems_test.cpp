// The items that the success box's link selects: the filter over 7-Zip's names, and the PIDLs
// of those that the shell can parse.
#include "ExtractedItems.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <string>
#include <vector>

namespace
{

// A name counts as top-level when no separator is left in it once the trailing ones are gone: "a\"
// gives "a", while "a\inner.txt" still has one and is dropped. A folder known only from entries
// below it is not added.
TEST(SelectTopLevelItemsTest, OnlyTopLevelNamesWithoutTrailingSeparatorsInTheirOrder)
{
    using Names = std::vector<std::wstring>;
    struct Case
    {
        const char* name;
        Names prepared;
        Names expected;
    };
    const Case cases[] = {
        {"files and folders at the top", {L"b.txt", L"a\\", L"a\\inner.txt", L"c\\"}, {L"b.txt", L"a", L"c"}},
        {"a single top-level folder selects just it", {L"app\\", L"app\\bin\\", L"app\\bin\\x.dll"}, {L"app"}},
        {"entries below a folder only", {L"app\\bin\\x.dll", L"app\\readme.txt"}, {}},
        {"forward slashes count as separators", {L"d/", L"d/e.txt", L"f.txt/"}, {L"d", L"f.txt"}},
        {"several trailing separators", {L"g\\\\/"}, {L"g"}},
        {"names of separators only are no items", {L"\\", L""}, {}},
        {"nothing extracted", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, SelectTopLevelItems(c.prepared));
    }
}

TEST(ParseTopLevelItemsTest, NameThatCannotBeParsedIsSkippedAndTheOthersStay)
{
    // Shell PIDL functions need COM on the calling thread.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        // The inner block destroys the PIDLs and the temporary folder before CoUninitialize runs.
        sfx_test::TempFolder temp;
        const std::wstring folder = temp / L"out\\";
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((folder + L"sub").c_str(), nullptr));
        sfx_test::WriteAll(folder + L"a.txt", "a");
        sfx_test::WriteAll(folder + L"sub\\b.txt", "b");

        // gone.txt was extracted but is no longer there.
        const auto items = ParseTopLevelItems(folder, {L"gone.txt", L"a.txt", L"sub\\", L"sub\\b.txt"});
        // Of the four names, gone.txt cannot be parsed and "sub\b.txt" is not top-level, which
        // leaves a.txt and sub in their order. ASSERT, because both are indexed below.
        ASSERT_EQ(2u, items.size());
        wchar_t path[MAX_PATH] = {};
        ASSERT_TRUE(::SHGetPathFromIDListW(items[0].get(), path));
        EXPECT_EQ(folder + L"a.txt", path);
        ASSERT_TRUE(::SHGetPathFromIDListW(items[1].get(), path));
        EXPECT_EQ(folder + L"sub", path);
    }
    ::CoUninitialize();
}

} // namespace
