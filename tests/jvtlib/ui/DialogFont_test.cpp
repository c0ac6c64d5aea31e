// The message font's point size, from its pixel height and the screen's resolution.
#include <jvtlib/ui/DialogFont.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace
{

LOGFONTW MessageFont(LONG height)
{
    LOGFONTW font{};
    font.lfHeight = height;
    std::wcscpy(font.lfFaceName, L"Segoe UI");
    return font;
}

TEST(DialogFont, PointSizeFollowsTheScreenResolution)
{
    const struct
    {
        LONG height;  // pixels; negative is the character height, as the system gives it
        int dpi;
        WORD points;
    } cases[] = {
        {-12, 96, 9}, {12, 96, 9}, {-11, 96, 8}, {-15, 120, 9}, {-16, 120, 10}, {-24, 192, 9},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << testCase.height << " px at " << testCase.dpi << " dpi");
        LOGFONTW font{};
        WORD points = 0;
        ASSERT_TRUE(jvtlib::MessageFontAtResolution(MessageFont(testCase.height), testCase.dpi, &font, &points));
        EXPECT_EQ(testCase.points, points);
        EXPECT_EQ(std::wstring(L"Segoe UI"), font.lfFaceName);
        EXPECT_GT(font.lfHeight, 0);
    }
}

TEST(DialogFont, UnknownScreenResolutionGivesNoFont)
{
    // No screen DC: the dialogs keep their templates' font rather than get a size from nothing.
    LOGFONTW font{};
    WORD points = 0;
    EXPECT_FALSE(jvtlib::MessageFontAtResolution(MessageFont(-12), 0, &font, &points)) << "point size " << points;
}

} // namespace
