/*
 * Counts a desktop's top-level windows and reads its name through the handle alone; a failed call
 * reads as no windows or as not open.
 */
#include "DesktopState.h"

namespace
{
BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}
} // namespace

bool DesktopHasWindows(HDESK desktop)
{
    int count = 0;
    ::EnumDesktopWindows(desktop, &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count > 0;
}

bool DesktopIsOpen(HDESK desktop)
{
    wchar_t name[MAX_PATH] = {};
    DWORD needed = 0;
    return ::GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, &needed) && name[0] != L'\0';
}
