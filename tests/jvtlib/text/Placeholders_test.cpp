/*
 * Checks the expansion of bracketed names against a small table of variables. The fixture owns the
 * compiled pattern and the table, and its helper passes both to the library together with the
 * choice of keeping unknown names and an optional set that receives them. The tests compare the
 * expanded text first, then the removal of unknown names, then the contents of that set.
 */
#include <jvtlib/text/Placeholders.h>

#include <gtest/gtest.h>

#include <set>

namespace
{

class PlaceholdersTest : public testing::Test
{
protected:
    CString Expand(const CString& text, bool keepUnknown = true, std::set<CString>* unknown = nullptr) const
    {
        return jvtlib::ExpandPlaceholders(text, m_variables, m_pattern, keepUnknown, unknown);
    }

    const boost::wregex m_pattern{jvtlib::kPlaceholderPattern};
    jvtlib::PlaceholderVariables m_variables = {
        {L"ProductName", L"Demo"},
        {L"A", L"x"},
        {L"Loop", L"[ProductName]"},
        {L"My.Folder_1", L"C:\\f\\"},
        {L"_x", L"under"},
        {L"Empty", L""},
    };
};

struct ExpandCase
{
    const wchar_t* text;
    const wchar_t* expected;
};

TEST_F(PlaceholdersTest, ReplacesKnownNamesAndKeepsEverythingElse)
{
    // Expansion is a single pass: [Loop] gives [ProductName] and is not expanded again, and in
    // [[A]] only the inner pair is a placeholder, which leaves [x]. Names are matched with their
    // case.
    const ExpandCase cases[] = {
        {L"Welcome to [ProductName]!", L"Welcome to Demo!"},
        {L"", L""},
        {L"no brackets here", L"no brackets here"},
        {L"[productname]", L"[productname]"},
        {L"[Loop]", L"[ProductName]"},
        {L"[A][A]", L"xx"},
        {L"[[A]]", L"[x]"},
        {L"[a[A]]", L"[ax]"},
        {L"[My.Folder_1]setup.exe", L"C:\\f\\setup.exe"},
        {L"[_x]", L"under"},
        {L"<[Empty]>", L"<>"},
        {L"[1st] [] [a b] [x-y] [A ]", L"[1st] [] [a b] [x-y] [A ]"},
        {L"[ProductName] - [SelectTargetDir]", L"Demo - [SelectTargetDir]"},
        {L"[A", L"[A"},
        {L"A]", L"A]"},
    };
    for (const ExpandCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(testCase.expected, Expand(testCase.text));
    }
}

TEST_F(PlaceholdersTest, UnknownNamesCanBeRemoved)
{
    EXPECT_EQ(L"Demo - ", Expand(L"[ProductName] - [SelectTargetDir]", false));
    EXPECT_EQ(L"ab", Expand(L"a[Gone]b[productname]", false));
}

TEST_F(PlaceholdersTest, UnknownNamesAreCollectedOnce)
{
    for (const bool keepUnknown : {true, false})
    {
        SCOPED_TRACE(keepUnknown);
        // The set starts with an entry to show that the call adds to it. [1st] does not fit the
        // pattern, so it is not reported.
        std::set<CString> unknown = {L"Earlier"};
        Expand(L"[ProductName] [SelectTargetDir] [Other] [SelectTargetDir] [1st]", keepUnknown, &unknown);
        EXPECT_EQ((std::set<CString>{L"Earlier", L"Other", L"SelectTargetDir"}), unknown);
    }
}

} // namespace
