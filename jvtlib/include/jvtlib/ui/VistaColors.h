#pragma once
// The colours of the white-and-grey dialog frame and the HSV arithmetic that derives the
// separator line from the two band colours.
#include <windows.h>

#include <cstdint>

namespace jvtlib
{

struct VistaDialogColors
{
    COLORREF content = 0;
    COLORREF footer = 0;
    COLORREF separator = 0;
    int footerHeightDialogUnits = 29;
};

// Hue in degrees (0 to 360), saturation, value and alpha from 0 to 1.
struct HsvColor
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
    float alpha = 0;
};

struct RgbaBytes
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

HsvColor RgbToHsv(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) noexcept;
// Out-of-range arguments give all bytes 0.
RgbaBytes HsvToRgb(float hue, float saturation, float value, float alpha) noexcept;
// Hue along the shorter arc (as a fraction of the circle), saturation and value; alpha is
// ignored.
double HsvDistance(const HsvColor& a, const HsvColor& b) noexcept;

// The frame's colours for the given band colours: the separator is the content colour when
// the bands differ clearly, else a shade darker or lighter than both.
VistaDialogColors ComputeVistaColors(COLORREF content, COLORREF footer) noexcept;
// The same for the system's window and button-face colours.
VistaDialogColors GetDefaultVistaColors() noexcept;

} // namespace jvtlib
