/*
 * Picks the colours for a dialog with a content band, a footer band and a separator line between
 * them. ComputeVistaColors converts both band colours to HSV and measures how far apart they look.
 * Clearly different bands reuse the content colour for the separator; similar ones get a slightly
 * darker or lighter shade, converted back to RGB. Hue runs from 0 to 360, and saturation, value
 * and alpha from 0 to 1.
 */
#include <jvtlib/ui/VistaColors.h>

#include <algorithm>
#include <cmath>

namespace jvtlib
{
namespace
{
constexpr float kByteMax = 255.0f;
constexpr float kDegreesPerSector = 60.0f;
constexpr float kFullCircle = 360.0f;
// Bands closer than this get a separator of their own shade.
constexpr double kDistinctDistance = 0.15;
constexpr float kDarken = 0.08f;
constexpr float kLighten = 0.09f;

HsvColor ToHsv(COLORREF color) noexcept
{
    return RgbToHsv(GetRValue(color), GetGValue(color), GetBValue(color), static_cast<std::uint8_t>(kByteMax));
}

// Truncates rather than rounds, so 0.5 gives 127. The input must lie within 0 to 1 to fit a byte.
std::uint8_t ToByte(float unit) noexcept
{
    return static_cast<std::uint8_t>(unit * kByteMax);
}
} // namespace

HsvColor RgbToHsv(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) noexcept
{
    const float r = red / kByteMax;
    const float g = green / kByteMax;
    const float b = blue / kByteMax;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    HsvColor hsv;
    if (r == max)
    {
        // Equal green and blue include every grey, where max - min is 0 and the division below
        // would fail.
        if (g != b)
        {
            hsv.hue = (g - b) * kDegreesPerSector / (max - min);
            // Hues between magenta and red come out negative and are wrapped: red 1, green 0, blue
            // 1 gives -60, then 300.
            if (b > g)
                hsv.hue += kFullCircle;
        }
    }
    else if (g == max)
    {
        hsv.hue = (b - r) * kDegreesPerSector / (max - min) + 2 * kDegreesPerSector;
    }
    else
    {
        hsv.hue = (r - g) * kDegreesPerSector / (max - min) + 4 * kDegreesPerSector;
    }
    // Black has max 0 and would divide by zero, so its saturation is set to 0.
    hsv.saturation = max != 0 ? 1.0f - min / max : 0.0f;
    hsv.value = max;
    hsv.alpha = alpha / kByteMax;
    return hsv;
}

// Hue, saturation or value out of range returns a default RgbaBytes; alpha is not checked and must
// already be 0 to 1. For hue 120 with saturation and value 1, sector is 2 and f is 0, so p and t
// are 0 and the result is pure green.
RgbaBytes HsvToRgb(float hue, float saturation, float value, float alpha) noexcept
{
    if (hue < 0 || hue > kFullCircle || saturation < 0 || saturation > 1 || value < 0 || value > 1)
        return {};
    float r = value;
    float g = value;
    float b = value;
    if (saturation != 0)
    {
        const float sector = std::floor(hue / kDegreesPerSector);
        const float f = hue / kDegreesPerSector - sector;
        const float p = value * (1 - saturation);
        const float q = value * (1 - saturation * f);
        const float t = value * (1 - saturation * (1 - f));
        switch (static_cast<int>(sector))
        {
        case 0: r = value; g = t; b = p; break;
        case 1: r = q; g = value; b = p; break;
        case 2: r = p; g = value; b = t; break;
        case 3: r = p; g = q; b = value; break;
        case 4: r = t; g = p; b = value; break;
        default: r = value; g = p; b = q; break;  // 5, and 6 for a hue of exactly 360
        }
    }
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(alpha)};
}

double HsvDistance(const HsvColor& a, const HsvColor& b) noexcept
{
    double hue = std::fabs(static_cast<double>(a.hue) - b.hue);
    // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 20, not 340, which
    // gives about 0.056. This term can reach at most 0.5.
    hue = std::min(hue, kFullCircle - hue) / kFullCircle;
    const double saturation = static_cast<double>(a.saturation) - b.saturation;
    const double value = static_cast<double>(a.value) - b.value;
    return std::sqrt(hue * hue + saturation * saturation + value * value);
}

VistaDialogColors ComputeVistaColors(COLORREF content, COLORREF footer) noexcept
{
    VistaDialogColors colors;
    colors.content = content;
    colors.footer = footer;
    const HsvColor contentHsv = ToHsv(content);
    const HsvColor footerHsv = ToHsv(footer);
    if (HsvDistance(contentHsv, footerHsv) > kDistinctDistance)
    {
        colors.separator = content;
        return colors;
    }
    const float vc = contentHsv.value;
    const float vf = footerHsv.value;
    // White over RGB(240, 240, 240) is only about 0.059 apart. The mean value is above 0.5, so the
    // darker value 0.941 drops by 0.08 to 0.861, and the separator becomes RGB(219, 219, 219).
    float v = (vc + vf) * 0.5f > 0.5f ? std::min(vc, vf) - kDarken : std::max(vc, vf) + kLighten;
    // HsvToRgb rejects a value outside 0 to 1, so v has to stay within it.
    v = std::clamp(v, 0.0f, 1.0f);
    const RgbaBytes rgb = HsvToRgb(contentHsv.hue, contentHsv.saturation, v, contentHsv.alpha);
    colors.separator = RGB(rgb.red, rgb.green, rgb.blue);
    return colors;
}

VistaDialogColors GetDefaultVistaColors() noexcept
{
    return ComputeVistaColors(::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNFACE));
}

} // namespace jvtlib
