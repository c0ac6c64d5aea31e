/*
 * Loads one icon resource of the executable in two sizes and sets them as a window's small and big
 * icon.
 */
#include "WindowIcons.h"

void SetWindowIcons(const CWnd& window, UINT iconId)
{
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    const auto smallIcon = static_cast<HICON>(
        ::LoadImageW(module, MAKEINTRESOURCEW(iconId), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                     ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    window.SetIcon(smallIcon, FALSE);
    // LR_DEFAULTSIZE turns the zero sizes into the system's large icon size.
    const auto bigIcon = static_cast<HICON>(
        ::LoadImageW(module, MAKEINTRESOURCEW(iconId), IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
    window.SetIcon(bigIcon, TRUE);
}
