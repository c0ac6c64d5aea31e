/*
 * Pins down the rules of the INI-like store SfxConfig and of the line splitter NextLine. Most
 * tests parse a short text and compare the section names and key/value pairs in order, since the
 * store keeps the order of first appearance. Others read single values through Lookup, GetString
 * and GetInt, or build a store without parsing. The rules worth knowing before a change are that
 * names ignore case, that a repeated name continues the first one, and that a section read from
 * text exists only once it has an entry.
 */
#include "SfxConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Entries = std::vector<std::pair<CString, CString>>;

// Copies the entries into plain pairs, so one comparison checks keys, values, spelling and order
// together.
Entries EntriesOf(const SfxConfig::Section& section)
{
    Entries entries;
    for (const SfxConfig::Entry& entry : section)
        entries.emplace_back(entry.key, entry.value);
    return entries;
}

std::vector<CString> SectionNames(const SfxConfig& config)
{
    std::vector<CString> names;
    for (const SfxConfig::Section& section : config)
        names.push_back(section.GetName());
    return names;
}

// Uses EXPECT_TRUE because ASSERT_TRUE can't be used in a function that returns a value. On
// failure the test goes on with whatever was parsed.
SfxConfig Parsed(const CString& text)
{
    SfxConfig config;
    EXPECT_TRUE(config.Parse(text));
    return config;
}

struct LineEndCase
{
    const char* name;
    const wchar_t* text;
};

TEST(SfxConfigParse, EveryLineBreakStyleEndsALine)
{
    // Two different break characters in a row form one break, two equal ones form two. In the
    // mixed row "\n\n\r" is therefore LF followed by LF CR, with an empty line between them that
    // is skipped. The last line needs no break.
    const LineEndCase cases[] = {
        {"CR LF", L"[main]\r\nA=1\r\nB=2\r\n"},
        {"LF", L"[main]\nA=1\nB=2\n"},
        {"CR", L"[main]\rA=1\rB=2\r"},
        {"LF CR", L"[main]\n\rA=1\n\rB=2\n\r"},
        {"mixed, no final break", L"[main]\r\n\r\nA=1\n\n\rB=2"},
    };
    for (const LineEndCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const SfxConfig config = Parsed(testCase.text);
        ASSERT_EQ(std::vector<CString>{L"main"}, SectionNames(config));
        EXPECT_EQ((Entries{{L"A", L"1"}, {L"B", L"2"}}), EntriesOf(*config.FindSection(L"main")));
    }
}

TEST(SfxConfigParse, CommentsStartOnlyInTheFirstColumn)
{
    // Only ";A=1" is dropped. A blank or tab before the semicolon makes the line an entry whose
    // trimmed key starts with ";", and a semicolon within a value is plain text.
    const SfxConfig config = Parsed(L"[main]\n;A=1\n ;B=2\n\t; C = 3\nD=4;not a comment\n");
    EXPECT_EQ((Entries{{L";B", L"2"}, {L"; C", L"3"}, {L"D", L"4;not a comment"}}),
              EntriesOf(*config.FindSection(L"main")));
}

TEST(SfxConfigParse, KeysAndValuesAreTrimmedAndOneQuotePairRemoved)
{
    // Blanks are trimmed first, then one pair of enclosing quotes is removed and nothing is
    // trimmed again, so "Padded" keeps its inner blanks. A quote on one side only stays, except
    // that a value of a single quote becomes empty. The first "=" separates key and value, and
    // backslashes are no escapes.
    const SfxConfig config = Parsed(L"[main]\n"
                                    L"  Plain  =  a b  \n"
                                    L"Quoted=\"setup.exe\"\n"
                                    L"Padded = \" x \" \n"
                                    L"Twice=\"\"two\"\"\n"
                                    L"Open=\"open\n"
                                    L"Close=close\"\n"
                                    L"Lone=\"\n"
                                    L"EmptyQuotes=\"\"\n"
                                    L"Empty=\n"
                                    L"Equals=a=b=c\n"
                                    L"Escape=C:\\dir\\\\\n");
    EXPECT_EQ((Entries{{L"Plain", L"a b"},
                       {L"Quoted", L"setup.exe"},
                       {L"Padded", L" x "},
                       {L"Twice", L"\"two\""},
                       {L"Open", L"\"open"},
                       {L"Close", L"close\""},
                       {L"Lone", L""},
                       {L"EmptyQuotes", L""},
                       {L"Empty", L""},
                       {L"Equals", L"a=b=c"},
                       {L"Escape", L"C:\\dir\\\\"}}),
              EntriesOf(*config.FindSection(L"main")));
}

TEST(SfxConfigParse, SectionLinesTakeTheTextBetweenTheFirstAndLastBracket)
{
    // Text outside the brackets is ignored and the name is trimmed. For "[a]b]" the last bracket
    // counts, giving "a]b".
    const SfxConfig config = Parsed(L"x [ LANG_de-DE ] y\nA=1\n[[odd]]\nB=2\n][\nC=3\n[a]b]\nD=4\nno section\nE=5\n");
    EXPECT_EQ((std::vector<CString>{L"LANG_de-DE", L"[odd]", L"a]b"}), SectionNames(config));
    // "][" is no section line: C stays in "[odd]"; "no section" is ignored.
    EXPECT_EQ((Entries{{L"B", L"2"}, {L"C", L"3"}}), EntriesOf(*config.FindSection(L"[odd]")));
    EXPECT_EQ((Entries{{L"D", L"4"}, {L"E", L"5"}}), EntriesOf(*config.FindSection(L"a]b")));
}

TEST(SfxConfigParse, ALineWithAnEqualsSignIsAnEntryEvenWithBrackets)
{
    // The equals sign is tested before the brackets. Otherwise "[other]=x" would open a section,
    // and so would a value with a placeholder such as [PersonalFolder].
    const SfxConfig config = Parsed(L"[main]\n[other]=x\nDir=[PersonalFolder]\n");
    ASSERT_EQ(std::vector<CString>{L"main"}, SectionNames(config));
    EXPECT_EQ((Entries{{L"[other]", L"x"}, {L"Dir", L"[PersonalFolder]"}}), EntriesOf(*config.FindSection(L"main")));
}

TEST(SfxConfigParse, EntriesBeforeTheFirstSectionBelongToTheEmptyName)
{
    const SfxConfig config = Parsed(L"ProductName=Early\n[main]\nX=1\n");
    EXPECT_EQ((std::vector<CString>{L"", L"main"}), SectionNames(config));
    // The empty name can be looked up like any other section, and its entries don't leak into
    // main.
    EXPECT_EQ(L"Early", config.GetString(L"", L"ProductName", L"none"));
    EXPECT_EQ(L"none", config.GetString(L"main", L"ProductName", L"none"));
}

TEST(SfxConfigParse, SectionWithoutEntriesDoesNotExist)
{
    // A section line only sets the name for the entries that follow; the section is created with
    // its first entry. Both language sections here have none, one followed by a comment and one at
    // the end of the text.
    const SfxConfig config = Parsed(L"[LANG_fr-FR]\n; nothing\n[main]\nA=1\n[LANG_de-DE]\n");
    EXPECT_EQ(std::vector<CString>{L"main"}, SectionNames(config));
    EXPECT_EQ(nullptr, config.FindSection(L"LANG_fr-FR"));
}

TEST(SfxConfigParse, NamesIgnoreCaseAndRepeatsContinueTheFirst)
{
    // ProductName appears three times in three spellings and stays a single entry at the first
    // place.
    const SfxConfig config = Parsed(L"[main]\nProductName=One\nA=1\n[other]\nZ=0\n"
                                    L"[MAIN]\nproductname=Two\nB=2\n[Main]\nPRODUCTNAME=Three\n");
    EXPECT_EQ((std::vector<CString>{L"main", L"other"}), SectionNames(config));
    // The first spelling and position stay; the last value wins.
    EXPECT_EQ((Entries{{L"ProductName", L"Three"}, {L"A", L"1"}, {L"B", L"2"}}),
              EntriesOf(*config.FindSection(L"MaIn")));
    EXPECT_EQ(L"Three", config.GetString(L"mAIN", L"pRODUCTnAME", CString()));
}

TEST(SfxConfigParse, ParsingAgainAddsToTheStore)
{
    // Each Parse starts in the section with the empty name, not where the previous one stopped.
    // "B=x" therefore goes there and leaves main's B alone until "B=3" replaces it.
    SfxConfig config;
    config.Parse(L"[main]\nA=1\nB=2\n");
    config.Parse(L"B=x\n[main]\nB=3\nC=4\n");
    EXPECT_EQ((std::vector<CString>{L"main", L""}), SectionNames(config));
    EXPECT_EQ((Entries{{L"A", L"1"}, {L"B", L"3"}, {L"C", L"4"}}), EntriesOf(*config.FindSection(L"main")));
}

TEST(SfxConfigParse, EmptyTextLeavesTheStoreEmpty)
{
    // Lines of blanks or tabs and comments create nothing, not even the section with the empty
    // name.
    for (const wchar_t* text : {L"", L"\r\n\r\n", L"   \n\t\n", L"; only a comment"})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(SectionNames(Parsed(text)).empty());
    }
}

TEST(SfxConfigLookup, ReportsWhetherTheKeyWasFound)
{
    const SfxConfig config = Parsed(L"[main]\nName=value\nEmpty=\n");
    // Starts with a value of its own to show that Lookup overwrites it in both cases: with the
    // stored value, or with the default when the section or key is missing. A key with an empty
    // value counts as found.
    CString value = L"before";
    EXPECT_TRUE(config.Lookup(value, L"MAIN", L"name", L"default"));
    EXPECT_EQ(L"value", value);
    EXPECT_TRUE(config.Lookup(value, L"main", L"Empty", L"default"));
    EXPECT_EQ(L"", value);
    EXPECT_FALSE(config.Lookup(value, L"main", L"Missing", L"default"));
    EXPECT_EQ(L"default", value);
    EXPECT_FALSE(config.Lookup(value, L"nosection", L"Name", L"other"));
    EXPECT_EQ(L"other", value);
}

struct IntCase
{
    const wchar_t* key;
    int expected;
};

TEST(SfxConfigGetInt, MissingOrEmptyGivesTheDefaultAndTextGivesZero)
{
    // Reading stops at the first character that isn't part of a decimal number: "12abc" gives 12,
    // and "0x10" gives 0 because it stops at "x". The default of 42 differs from the stored
    // numbers and from 0, so a default can't pass for a result.
    const SfxConfig config = Parsed(L"[main]\nOne=1\nTwo=2\nNegative=-5\nEmpty=\nQuotedEmpty=\"\"\nWord=no\n"
                                    L"Trailing=12abc\nLeading=+7\nHex=0x10\nBlank= \n");
    const IntCase cases[] = {
        {L"One", 1},   {L"Two", 2},       {L"Negative", -5},  {L"Empty", 42},  {L"QuotedEmpty", 42},
        {L"Word", 0},  {L"Trailing", 12}, {L"Leading", 7},    {L"Hex", 0},     {L"Blank", 42},
        {L"Missing", 42},
    };
    for (const IntCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(testCase.expected, config.GetInt(L"main", testCase.key, 42));
    }
    EXPECT_EQ(42, config.GetInt(L"nosection", L"One", 42));
}

TEST(SfxConfigGetInt, NumberOutsideTheRangeOfIntIsNoNumber)
{
    // A number out of range gives 0, neither the nearest limit nor the default. "Wraps" is 2^32 +
    // 1 and would come out as 1 if the upper bits were simply cut off.
    const SfxConfig config = Parsed(L"[main]\nMax=2147483647\nMin=-2147483648\nAboveMax=2147483648\n"
                                    L"BelowMin=-2147483649\nHuge=99999999999999999999\nWraps=4294967297\n"
                                    L"HugeWithText=4294967296abc\n");
    // The smallest int is written as a subtraction because 2147483648 alone doesn't fit into an
    // int.
    const IntCase cases[] = {
        {L"Max", 2147483647},    {L"Min", -2147483647 - 1}, {L"AboveMax", 0},     {L"BelowMin", 0},
        {L"Huge", 0},            {L"Wraps", 0},             {L"HugeWithText", 0},
    };
    for (const IntCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(testCase.expected, config.GetInt(L"main", testCase.key, 42));
    }
}

TEST(SfxConfigGetOrAdd, AppendsMissingSectionsAndValues)
{
    SfxConfig config;
    // This reference is used again after "second" has been added, so adding a section must not
    // move the existing ones.
    SfxConfig::Section& main = config.GetOrAddSection(L"main");
    // The value is returned by reference, so assigning to it changes the store.
    main.GetOrAddValue(L"A") = L"1";
    EXPECT_EQ(L"", main.GetOrAddValue(L"B"));
    EXPECT_EQ(&main, &config.GetOrAddSection(L"MAIN"));
    EXPECT_EQ(L"1", config.GetOrAddSection(L"Main").GetOrAddValue(L"a"));
    // Unlike in parsing, a section added this way exists without any entry.
    config.GetOrAddSection(L"second");
    EXPECT_EQ((std::vector<CString>{L"main", L"second"}), SectionNames(config));
    EXPECT_EQ((Entries{{L"A", L"1"}, {L"B", L""}}), EntriesOf(main));
}

struct NextLineCase
{
    const char* name;
    std::wstring text;
    std::vector<std::wstring> lines;
    bool endsWithBreak;
};

TEST(NextLine, SplitsAtEachLineBreakPair)
{
    // A break is one character, or two when the second is the other kind. "a\r\n\rb" is CR LF and
    // then a lone CR, hence the empty line between "a" and "b". A final break is followed by one
    // more, empty line.
    const NextLineCase cases[] = {
        {"empty", L"", {L""}, false},
        {"no break", L"abc", {L"abc"}, false},
        {"CR LF", L"a\r\nb", {L"a", L"b"}, false},
        {"LF CR", L"a\n\rb", {L"a", L"b"}, false},
        {"CR CR", L"a\r\rb", {L"a", L"", L"b"}, false},
        {"LF LF", L"a\n\nb", {L"a", L"", L"b"}, false},
        {"CR LF CR", L"a\r\n\rb", {L"a", L"", L"b"}, false},
        {"final break", L"a\r\n", {L"a", L""}, true},
    };
    for (const NextLineCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const wchar_t* cursor = testCase.text.c_str();
        const wchar_t* const end = cursor + testCase.text.size();
        std::vector<std::wstring> lines;
        bool more = true;
        while (more)
        {
            // Kept because NextLine moves the cursor past the break, while lineEnd stays in front
            // of it.
            const wchar_t* start = cursor;
            const wchar_t* lineEnd = nullptr;
            more = NextLine(cursor, lineEnd, end);
            lines.emplace_back(start, lineEnd);
            // False marks the last line, which is still valid and has already been added. Cursor
            // and line end must then both stand at the end of the text.
            if (!more)
            {
                EXPECT_EQ(end, cursor);
                EXPECT_EQ(end, lineEnd);
            }
        }
        EXPECT_EQ(testCase.lines, lines);
    }
}

} // namespace
