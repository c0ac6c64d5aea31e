/*
 * Runs the text helpers on fixed inputs: prefix comparison, ordering without case, printf-style
 * formatting, error texts, splitting and number conversion. Larger groups of inputs sit in tables
 * whose rows pass through the same checks, with a trace that identifies the failing row. The tests
 * share no state and can run in any order.
 */
#include <jvtlib/text/StringUtils.h>

#include <jvtlib/io/SystemErrorText.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{

TEST(StartsWith, ComparesThePrefixWithOrWithoutCase)
{
    // An empty prefix matches, even in an empty text, while a prefix longer than the text does
    // not, with or without case.
    const struct
    {
        const wchar_t* text;
        const wchar_t* prefix;
        bool caseSensitive;
        bool expected;
    } cases[] = {
        {L"Setup.exe", L"setup", false, true},
        {L"Setup.exe", L"setup", true, false},
        {L"Setup.exe", L"Setup", true, true},
        {L"ab", L"abc", true, false},
        {L"ab", L"abc", false, false},
        {L"ab", L"", true, true},
        {L"", L"", false, true},
        {L"", L"a", false, false},
        {L"abc", L"abc", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "' prefix '" << c.prefix << "' case "
                                        << c.caseSensitive);
        // The prefix can be a plain pointer or a CString, and both overloads have to give the same
        // answer for a row.
        EXPECT_EQ(c.expected, jvtlib::StartsWith(CString(c.text), c.prefix, c.caseSensitive));
        EXPECT_EQ(c.expected, jvtlib::StartsWith(CString(c.text), CString(c.prefix), c.caseSensitive));
    }
    // A null prefix counts as an empty one, so it matches.
    EXPECT_TRUE(jvtlib::StartsWith(CString(L"x"), static_cast<const wchar_t*>(nullptr), true));
}

TEST(CStringLessNoCase, KeysDifferingOnlyInCaseShareOneEntry)
{
    std::map<CString, int, jvtlib::CStringLessNoCase> map;
    map[L"de-DE"] = 1;
    // This key finds the entry made for de-DE and overwrites its 1, so two entries remain after
    // three assignments.
    map[L"DE-de"] = 2;
    map[L"en-US"] = 3;
    EXPECT_EQ(2u, map.size());
    EXPECT_EQ(2, map[L"de-de"]);
    EXPECT_TRUE(jvtlib::CStringLessNoCase()(L"abc", L"ABD"));
    EXPECT_FALSE(jvtlib::CStringLessNoCase()(L"ABD", L"abc"));
    // Neither string is less than the other, which is how std::map recognises equal keys.
    EXPECT_FALSE(jvtlib::CStringLessNoCase()(L"abc", L"ABC"));
}

TEST(FormatString, FollowsTheMsvcWidePrintfRules)
{
    // %s takes a wide string and %S a narrow one in the runtime's wide printf.
    EXPECT_EQ(L"name: setup.exe", jvtlib::FormatString(L"name: %s", L"setup.exe"));
    EXPECT_EQ(L"narrow: abc", jvtlib::FormatString(L"narrow: %S", "abc"));
    EXPECT_EQ(L"wide: \u00e4\u20ac", jvtlib::FormatString(L"wide: %ls", L"\u00e4\u20ac"));
    // The first number does not fit in 32 bits, and the second comes out right only if the first
    // was read at its full 64-bit width.
    EXPECT_EQ(L"-5000000000 / 123", jvtlib::FormatString(L"%I64d / %I64d", std::int64_t(-5000000000LL),
                                                         std::int64_t(123)));
    // As a signed 32-bit value 0x80070002 is 2147942402 - 4294967296 = -2147024894.
    EXPECT_EQ(L"(-2147024894)", jvtlib::FormatString(L"(%d)", static_cast<int>(0x80070002)));
    EXPECT_EQ(L"0x1F 1.5 %", jvtlib::FormatString(L"0x%X %.1f %%", 31u, 1.5));
    EXPECT_EQ(L"", jvtlib::FormatString(L""));
}

TEST(FormatString, GrowsBeyondAnyFixedBuffer)
{
    // With the two brackets the result has 100002 characters, and it must arrive without being
    // cut.
    const std::wstring longText(100000, L'x');
    const CString result = jvtlib::FormatString(L"[%s]", longText.c_str());
    EXPECT_EQ(L"[" + longText + L"]", result);
}

TEST(FormatErrorText, DecimalForWin32CodesAndHexadecimalForHresults)
{
    // The switch lies at the 16-bit limit: 65535 is still decimal, 65536 is shown as 0x10000.
    const struct
    {
        std::uint32_t code;
        const wchar_t* suffix;
    } cases[] = {
        {5, L" (5)"},
        {0, L" (0)"},
        {65535, L" (65535)"},
        {65536, L" (0x10000)"},
        {0x80070005, L" (0x80070005)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The expected text is built from the system's own message, so the check holds in any
        // system language.
        EXPECT_EQ(jvtlib::GetSystemErrorText(c.code) + c.suffix, jvtlib::FormatErrorText(c.code));
    }
    // The rows above would also pass with an empty system text, so this makes sure that code 5 has
    // one.
    EXPECT_NE(L" (5)", jvtlib::FormatErrorText(5)) << "the system text comes first";
}

TEST(SplitAtFirst, SplitsAtTheFirstSeparatorOnly)
{
    // Without a separator the whole text becomes the left part, the right part is empty and the
    // result is false. Trimming works on each part after the split and also takes tabs and line
    // breaks.
    const struct
    {
        const wchar_t* text;
        bool trim;
        const wchar_t* left;
        const wchar_t* right;
        bool found;
    } cases[] = {
        {L"a=b=c", false, L"a", L"b=c", true},
        {L"a=", false, L"a", L"", true},
        {L"=b", false, L"", L"b", true},
        {L"abc", false, L"abc", L"", false},
        {L"", false, L"", L"", false},
        {L" a = b ", false, L" a ", L" b ", true},
        {L" a = b ", true, L"a", L"b", true},
        {L" \tabc\r\n", true, L"abc", L"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "' trim " << c.trim);
        // Old contents show that both outputs are overwritten, even when no separator is found.
        CString left = L"old";
        CString right = L"old";
        EXPECT_EQ(c.found, jvtlib::SplitAtFirst(&left, &right, c.text, L'=', c.trim));
        EXPECT_EQ(c.left, left);
        EXPECT_EQ(c.right, right);
        // Either part may be left out.
        CString onlyRight;
        EXPECT_EQ(c.found, jvtlib::SplitAtFirst(nullptr, &onlyRight, c.text, L'=', c.trim));
        EXPECT_EQ(c.right, onlyRight);
        EXPECT_EQ(c.found, jvtlib::SplitAtFirst(nullptr, nullptr, c.text, L'=', c.trim));
    }
}

TEST(SplitString, AppendsPartsKeepingInnerEmptyOnes)
{
    // An empty part counts at the start or in the middle but not after the last separator: a,,b
    // gives three parts, a, gives one, a lone comma gives one empty part and an empty text gives
    // none.
    const struct
    {
        const wchar_t* text;
        bool trim;
        std::vector<CString> parts;
    } cases[] = {
        {L"a,,b", false, {L"a", L"", L"b"}},
        {L"a,", false, {L"a"}},
        {L",a", false, {L"", L"a"}},
        {L",", false, {L""}},
        {L"", false, {}},
        {L"abc", false, {L"abc"}},
        {L" a , b ", false, {L" a ", L" b "}},
        {L" a , b ", true, {L"a", L"b"}},
        // The rest is tested for being there before it is trimmed.
        {L"a, ", true, {L"a", L""}},
        {L"a, ", false, {L"a", L" "}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "' trim " << c.trim);
        // Parts are appended behind what the vector already holds, and the returned count covers
        // only the new ones.
        std::vector<CString> parts = {L"kept"};
        EXPECT_EQ(static_cast<int>(c.parts.size()), jvtlib::SplitString(parts, c.text, L',', c.trim));
        std::vector<CString> expected = {L"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(expected, parts);
    }
}

TEST(IntToWString, DecimalWithSign)
{
    EXPECT_EQ(L"-42", jvtlib::IntToWString(-42));
    EXPECT_EQ(L"0", jvtlib::IntToWString(0));
    EXPECT_EQ(L"2147483647", jvtlib::IntToWString(2147483647));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    EXPECT_EQ(L"-2147483648", jvtlib::IntToWString(-2147483647 - 1));
}

} // namespace
