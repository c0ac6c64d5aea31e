#include <jvtlib/sys/CommandLineQuoting.h>
#include <jvtlib/sys/Handle.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace
{

struct QuoteCase
{
    const wchar_t* argument;
    const wchar_t* expected;
};

// The C runtime's argv rules.
constexpr QuoteCase kQuoteArgumentCases[] = {
    {L"abc", L"abc"},
    {L"C:\\dir\\file.txt", L"C:\\dir\\file.txt"},
    {L"a\\\\b", L"a\\\\b"},
    {L"a b", L"\"a b\""},
    {L"a\tb", L"\"a\tb\""},
    {L"a\nb", L"\"a\nb\""},
    {L"a\vb", L"\"a\vb\""},
    {L"a\rb", L"a\rb"},
    {L"", L"\"\""},
    {L"C:\\My Dir\\", L"\"C:\\My Dir\\\\\""},
    {L"a b\\\\", L"\"a b\\\\\\\\\""},
    {L"C:\\a b\\c", L"\"C:\\a b\\c\""},
    {L"a\\\"b", L"\"a\\\\\\\"b\""},
    {L"a\"b", L"\"a\\\"b\""},
    {L"\"", L"\"\\\"\""},
    {L"\\\\server\\share\\x y", L"\"\\\\server\\share\\x y\""},
};

TEST(QuoteArgument, FollowsTheRuntimeArgvRules)
{
    for (const QuoteCase& testCase : kQuoteArgumentCases)
    {
        SCOPED_TRACE(testCase.argument);
        EXPECT_EQ(testCase.expected, jvtlib::QuoteArgument(testCase.argument));
    }
}

// Line breaks do not survive the system's splitter in every version.
bool SurvivesTheSplitter(const std::wstring& argument)
{
    return argument.find_first_of(L"\r\n\v") == std::wstring::npos;
}

// The system's own splitter, which parses as the C runtime does, must give back exactly the
// argument that was quoted, with the argument after it intact.
void ExpectSplitsBackToTheOriginal(const std::wstring& original, const std::wstring& quoted)
{
    const std::wstring commandLine = L"program.exe " + quoted + L" next";
    int count = 0;
    const jvtlib::UniqueLocalMem<LPWSTR*> arguments(::CommandLineToArgvW(commandLine.c_str(), &count));
    ASSERT_TRUE(arguments);
    ASSERT_EQ(3, count) << quoted;
    EXPECT_EQ(original, arguments.get()[1]) << quoted;
    EXPECT_STREQ(L"next", arguments.get()[2]);
}

TEST(QuoteArgument, QuotedArgumentSplitsBackToTheOriginal)
{
    for (const QuoteCase& testCase : kQuoteArgumentCases)
    {
        if (!SurvivesTheSplitter(testCase.argument))
            continue;
        SCOPED_TRACE(testCase.argument);
        ExpectSplitsBackToTheOriginal(testCase.argument, jvtlib::QuoteArgument(testCase.argument));
    }
}

// The simpler form of the installer's command line: only blanks, TAB, CR and LF make it
// enclose the argument; backslashes are doubled only where the runtime's parser would take
// them for escapes (before a double quote, and before the closing quote).
constexpr QuoteCase kQuoteCommandLineCases[] = {
    {L"abc", L"abc"},
    {L"", L"\"\""},
    {L"a\"b", L"a\\\"b"},
    {L"a\\\"b", L"a\\\\\\\"b"},
    {L"\\\"", L"\\\\\\\""},
    {L"a\\\\\"b c", L"\"a\\\\\\\\\\\"b c\""},
    {L"a b", L"\"a b\""},
    {L"a\tb", L"\"a\tb\""},
    {L"a\rb", L"\"a\rb\""},
    {L"a\nb", L"\"a\nb\""},
    {L"a\vb", L"a\vb"},
    {L"C:\\dir\\", L"C:\\dir\\"},
    {L"a\\\\b c", L"\"a\\\\b c\""},
    {L"C:\\My Dir\\", L"\"C:\\My Dir\\\\\""},
    {L"a b\\\\", L"\"a b\\\\\\\\\""},
    {L"a \"b\"", L"\"a \\\"b\\\"\""},
    {L"PROP=\"x y\"", L"\"PROP=\\\"x y\\\"\""},
    {L"PROP=\"C:\\x y\\\"", L"\"PROP=\\\"C:\\x y\\\\\\\"\""},
};

TEST(QuoteCommandLineArgument, QuotesOnlyBlanksAndEscapesQuotes)
{
    for (const QuoteCase& testCase : kQuoteCommandLineCases)
    {
        SCOPED_TRACE(testCase.argument);
        EXPECT_EQ(testCase.expected, jvtlib::QuoteCommandLineArgument(testCase.argument));
    }
}

// What the installer receives is what the launcher meant to pass.
TEST(QuoteCommandLineArgument, QuotedArgumentSplitsBackToTheOriginal)
{
    for (const QuoteCase& testCase : kQuoteCommandLineCases)
    {
        if (!SurvivesTheSplitter(testCase.argument))
            continue;
        SCOPED_TRACE(testCase.argument);
        ExpectSplitsBackToTheOriginal(testCase.argument, jvtlib::QuoteCommandLineArgument(testCase.argument).c_str());
    }
}

} // namespace
