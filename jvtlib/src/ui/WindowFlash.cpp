/*
 * Flashes the taskbar button that stands for a window. A dialog often has no button of its own, so
 * the owner chain is climbed until a window with one is found, and that window is flashed.
 */
#include <jvtlib/ui/WindowFlash.h>

namespace jvtlib
{
namespace
{
constexpr UINT kFallbackFlashCount = 3;

bool HasTaskbarButton(HWND window) noexcept
{
    const auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
    if ((style & WS_VISIBLE) == 0 || (style & WS_CHILD) != 0)
        return false;
    const auto exStyle = static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE));
    // This style forces a button even on an owned window, so it is tested before the owner and
    // tool-window rules.
    if (exStyle & WS_EX_APPWINDOW)
        return true;
    return ::GetWindow(window, GW_OWNER) == nullptr && (exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) == 0;
}
} // namespace

HWND FindTaskbarWindow(HWND window) noexcept
{
    for (HWND candidate = window; candidate != nullptr; candidate = ::GetWindow(candidate, GW_OWNER))
    {
        if (HasTaskbarButton(candidate))
            return candidate;
    }
    return nullptr;
}

bool FlashOwnerWindow(HWND window, DWORD flags, UINT count, DWORD timeout) noexcept
{
    // The foreground window already has the user's attention.
    if (window == nullptr || window == ::GetForegroundWindow())
        return false;
    HWND taskbarWindow = FindTaskbarWindow(window);
    if (taskbarWindow == nullptr)
        return false;
    // A count of 0 asks for the system's flash count; 3 is used if that cannot be read.
    if (count == 0 && !::SystemParametersInfoW(SPI_GETFOREGROUNDFLASHCOUNT, 0, &count, 0))
        count = kFallbackFlashCount;
    FLASHWINFO info = {sizeof(info), taskbarWindow, flags, count, timeout};
    return ::FlashWindowEx(&info) != FALSE;
}

} // namespace jvtlib
