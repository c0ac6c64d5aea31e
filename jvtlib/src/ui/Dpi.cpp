/*
 * Reads a window's horizontal DPI, with kDefaultDpi in place of a failed or non-positive reading,
 * and scales pixel sizes by it.
 */
#include <jvtlib/ui/Dpi.h>

#include <cmath>

namespace jvtlib
{

int GetWindowDpi(HWND window) noexcept
{
    HDC dc = ::GetDC(window);
    if (dc == nullptr)
        return kDefaultDpi;
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    ::ReleaseDC(window, dc);
    return dpi > 0 ? dpi : kDefaultDpi;
}

double GetWindowScale(HWND window) noexcept
{
    return GetWindowDpi(window) / static_cast<double>(kDefaultDpi);
}

int ScaleToDpi(int pixelsAt96, int dpi) noexcept
{
    // With kDefaultDpi at 96, 7 pixels at 144 dpi make 10.5, which lround takes to 11.
    return static_cast<int>(std::lround(pixelsAt96 * (dpi / static_cast<double>(kDefaultDpi))));
}

} // namespace jvtlib
