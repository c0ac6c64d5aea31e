#pragma once
// Flashing the taskbar button of the launcher's window when the launcher is not in the
// foreground, so that a box that needs the user is noticed.
#include <windows.h>

namespace jvtlib
{

// The window's own or first owner's window that has a taskbar button: visible, not a
// child, and either WS_EX_APPWINDOW or an unowned window that is neither a tool window nor
// WS_EX_NOACTIVATE. Null when the owner chain has none.
HWND FindTaskbarWindow(HWND window) noexcept;

// Flashes the taskbar button of FindTaskbarWindow(window) with FLASHW_* flags; a count of 0
// takes the system's foreground flash count. false (and nothing flashes) for a null or
// foreground window or one without a taskbar window; otherwise FlashWindowEx's answer.
bool FlashOwnerWindow(HWND window, DWORD flags, UINT count, DWORD timeout) noexcept;

} // namespace jvtlib
