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

// The system's own splitter must give back exactly the argument that was quoted.
TEST(QuoteArgument, QuotedArgumentSplitsBackToTheOriginal)
{
    for (const QuoteCase& testCase : kQuoteArgumentCases)
    {
        const std::wstring original = testCase.argument;
        if (original.find(L'\r') != std::wstring::npos || original.find(L'\n') != std::wstring::npos
            || original.find(L'\v') != std::wstring::npos)
            continue;  // line breaks do not survive the system's splitter in every version
        SCOPED_TRACE(testCase.argument);
        const std::wstring commandLine = L"program.exe " + jvtlib::QuoteArgument(original) + L" next";
        int count = 0;
        const jvtlib::UniqueLocalMem<LPWSTR*> arguments(::CommandLineToArgvW(commandLine.c_str(), &count));
        ASSERT_TRUE(arguments);
        ASSERT_EQ(3, count);
        EXPECT_EQ(original, arguments.get()[1]);
        EXPECT_STREQ(L"next", arguments.get()[2]);
    }
}

// The simpler form of the installer's command line; its deviations from the argv rules are
// part of what installers have always received.
constexpr QuoteCase kQuoteCommandLineCases[] = {
    {L"abc", L"abc"},
    {L"", L"\"\""},
    {L"a\"b", L"a\\\"b"},
    {L"a\\\"b", L"a\\\\\"b"},
    {L"a b", L"\"a b\""},
    {L"a\tb", L"\"a\tb\""},
    {L"a\rb", L"\"a\rb\""},
    {L"a\nb", L"\"a\nb\""},
    {L"a\vb", L"a\vb"},
    {L"C:\\dir\\", L"C:\\dir\\"},
    {L"C:\\My Dir\\", L"\"C:\\My Dir\\\\\""},
    {L"a b\\\\", L"\"a b\\\\\\\""},
    {L"a \"b\"", L"\"a \\\"b\\\"\""},
    {L"PROP=\"x y\"", L"\"PROP=\\\"x y\\\"\""},
};

TEST(QuoteCommandLineArgument, QuotesOnlyBlanksAndEscapesQuotes)
{
    for (const QuoteCase& testCase : kQuoteCommandLineCases)
    {
        SCOPED_TRACE(testCase.argument);
        EXPECT_EQ(testCase.expected, jvtlib::QuoteCommandLineArgument(testCase.argument));
    }
}

} // namespace
