#pragma once
// The caption and taskbar icons of the launcher's windows.
#include <mfc/Wnd.h>

// Sets the window's small icon (system small-icon size) and big icon (default size) from the
// icon resource of the executable. Both are shared: the system frees them at exit.
void SetWindowIcons(const CWnd& window, UINT iconId);
