#include "ProgressTitle.h"

#include <gtest/gtest.h>

namespace
{
struct TitleCase
{
    const wchar_t* format;
    int percent;
    const wchar_t* expected;
};

TEST(ProgressTitle, ReplacesOnlyThePercentageAndThePercentSign)
{
    const TitleCase cases[] = {
        {L"%d %% Extracting...", 42, L"42 % Extracting..."},
        {L"Entpacken... %d%%", 99, L"Entpacken... 99%"},
        {L"No number", 5, L"No number"},
        // A package's own title text is never a printf format: these must not read arguments.
        {L"%s %n %x %ls", 7, L"%s %n %x %ls"},
        {L"%d and %d", 3, L"3 and 3"},
        {L"100%", 1, L"100%"},
        {L"", 1, L""},
    };
    for (const TitleCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << testing::PrintToString(std::wstring(c.format)));
        EXPECT_EQ(c.expected, FormatProgressTitle(c.format, c.percent));
    }
}
} // namespace
