#pragma once
// Whether this thread's desktop has top-level windows, which only a desktop window can have.
// Asked of the server alone, without the desktop window: the first program to need that on a
// desktop starts the desktop's explorer and gives up on it after 10 s, leaving the desktop
// without a display driver (see runexit's PrepareDesktop). The test tools must never be that one.

#include <windows.h>

namespace desktop_windows
{

inline BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

inline bool DesktopHasWindows()
{
    int count = 0;
    ::EnumDesktopWindows(::GetThreadDesktop(::GetCurrentThreadId()), &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count > 0;
}

} // namespace desktop_windows
