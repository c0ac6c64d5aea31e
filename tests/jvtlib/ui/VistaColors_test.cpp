/*
 * Checks the colour arithmetic behind the dialog bands with fixed inputs and expected numbers; no
 * window is needed. One table goes through the complete colour set computed from a content and a
 * footer colour. The other tests take the HSV helpers by themselves: conversion in both
 * directions, rejection of arguments out of range, and the distance between two colours.
 */
#include <jvtlib/ui/VistaColors.h>

#include <gtest/gtest.h>

namespace
{

TEST(VistaColors, SeparatorFollowsTheBandColours)
{
    // In the expected values the separator lies just outside the range of two similar bands: 219
    // is 21 below the darker 240, and 42 is 22 above the lighter 20. Black against 192 is too far
    // apart for that, so the content colour itself comes back.
    const struct
    {
        const char* name;
        COLORREF content;
        COLORREF footer;
        COLORREF separator;
    } cases[] = {
        {"white over standard grey: darker than both", RGB(255, 255, 255), RGB(240, 240, 240), RGB(219, 219, 219)},
        {"bands far apart: the content colour", RGB(0, 0, 0), RGB(192, 192, 192), RGB(0, 0, 0)},
        {"dark bands: lighter than both", RGB(0, 0, 0), RGB(20, 20, 20), RGB(42, 42, 42)},
        {"equal mid grey: darker", RGB(128, 128, 128), RGB(128, 128, 128), RGB(107, 107, 107)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const jvtlib::VistaDialogColors colors = jvtlib::ComputeVistaColors(c.content, c.footer);
        EXPECT_EQ(c.content, colors.content);
        EXPECT_EQ(c.footer, colors.footer);
        EXPECT_EQ(c.separator, colors.separator);
        EXPECT_EQ(29, colors.footerHeightDialogUnits);
    }
}

TEST(VistaColors, RgbToHsvCoversEverySector)
{
    const struct
    {
        // The inputs are bytes; the expected hue is in degrees, the other three run from 0 to 1.
        // The blue row has alpha 0 to show that alpha does not affect the colour.
        std::uint8_t r, g, b, a;
        float hue, saturation, value, alpha;
    } cases[] = {
        {255, 0, 0, 255, 0, 1, 1, 1},
        {255, 255, 0, 255, 60, 1, 1, 1},
        {0, 255, 0, 255, 120, 1, 1, 1},
        {0, 255, 255, 255, 180, 1, 1, 1},
        {0, 0, 255, 0, 240, 1, 1, 0},
        {255, 0, 255, 255, 300, 1, 1, 1},
        {255, 0, 128, 255, 329.882f, 1, 1, 1},  // red maximum, blue above green: plus 360
        {128, 128, 128, 255, 0, 0, 128 / 255.0f, 1},
        {0, 0, 0, 255, 0, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        // Without the casts the bytes would be streamed as characters.
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        const jvtlib::HsvColor hsv = jvtlib::RgbToHsv(c.r, c.g, c.b, c.a);
        EXPECT_NEAR(c.hue, hsv.hue, 0.01);
        EXPECT_NEAR(c.saturation, hsv.saturation, 1e-6);
        EXPECT_NEAR(c.value, hsv.value, 1e-6);
        EXPECT_NEAR(c.alpha, hsv.alpha, 1e-6);
    }
}

TEST(VistaColors, HsvToRgbRoundTripsAndRejectsOutOfRange)
{
    for (const COLORREF color : {RGB(255, 0, 0), RGB(10, 200, 30), RGB(0, 128, 255), RGB(250, 250, 10),
                                 RGB(200, 0, 200), RGB(77, 77, 77), RGB(255, 255, 255)})
    {
        SCOPED_TRACE(color);
        const jvtlib::HsvColor hsv = jvtlib::RgbToHsv(GetRValue(color), GetGValue(color), GetBValue(color), 255);
        const jvtlib::RgbaBytes rgb = jvtlib::HsvToRgb(hsv.hue, hsv.saturation, hsv.value, hsv.alpha);
        // Truncation to bytes may lose one step.
        EXPECT_NEAR(GetRValue(color), rgb.red, 1);
        EXPECT_NEAR(GetGValue(color), rgb.green, 1);
        EXPECT_NEAR(GetBValue(color), rgb.blue, 1);
        EXPECT_EQ(255, rgb.alpha);
    }
    const jvtlib::RgbaBytes full = jvtlib::HsvToRgb(360, 1, 1, 1);
    EXPECT_EQ(255, full.red) << "a hue of exactly 360 is the last sector";
    for (const auto& out : {jvtlib::HsvToRgb(361, 1, 1, 1), jvtlib::HsvToRgb(-1, 1, 1, 1),
                            jvtlib::HsvToRgb(10, 1.5f, 1, 1), jvtlib::HsvToRgb(10, 1, -0.1f, 1)})
    {
        // Each call has just one argument out of range. Bytes cannot cancel each other out, so a
        // sum of zero means that all four are zero, alpha included.
        EXPECT_EQ(0, out.red + out.green + out.blue + out.alpha);
    }
}

TEST(VistaColors, HsvDistanceTakesTheShorterHueArcAndIgnoresAlpha)
{
    // The direct way from 350 to 10 is 340 degrees, the way across 0 only 20. The alphas differ as
    // far as they can, yet add nothing.
    const jvtlib::HsvColor a{350, 0.5f, 0.5f, 0};
    const jvtlib::HsvColor b{10, 0.5f, 0.5f, 1};
    EXPECT_NEAR(20.0 / 360.0, jvtlib::HsvDistance(a, b), 1e-6);
    const jvtlib::HsvColor white = jvtlib::RgbToHsv(255, 255, 255, 255);
    const jvtlib::HsvColor grey = jvtlib::RgbToHsv(240, 240, 240, 255);
    // Greys differ in value alone: (255 - 240) / 255 is about 0.059, and 192 / 255 below is about
    // 0.753.
    EXPECT_NEAR(0.059, jvtlib::HsvDistance(white, grey), 0.001);
    EXPECT_NEAR(0.75, jvtlib::HsvDistance(jvtlib::RgbToHsv(0, 0, 0, 255), jvtlib::RgbToHsv(192, 192, 192, 255)), 0.01);
}

} // namespace
