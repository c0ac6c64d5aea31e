#pragma once
// Screen resolution of a window. Sizes given at 96 DPI are scaled by LOGPIXELSX / 96 of the
// window's device context and taken to the nearest integer, halves away from zero.
#include <windows.h>

namespace jvtlib
{

constexpr int kDefaultDpi = 96;

// LOGPIXELSX of the window's device context (the screen's for null); 96 without one.
int GetWindowDpi(HWND window) noexcept;

// GetWindowDpi / 96.
double GetWindowScale(HWND window) noexcept;

// The size given at 96 DPI, at this resolution: 12 gives 15 at 120 DPI, 18 at 144.
int ScaleToDpi(int pixelsAt96, int dpi) noexcept;

} // namespace jvtlib
