// The hook procedure that window_info installs on the thread of the window it describes. A
// font handle means something only in the process that made it (Wine keeps a GDI handle
// table per process, so GetObjectW on another process's handle fails or reads an unrelated
// object): the face is read here, inside the window's process, and sent back.
#include "WindowFontHook.h"

#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK WindowFontHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call != nullptr && call->message == ::RegisterWindowMessageW(kWindowFontQueryMessage))
    {
        auto font = reinterpret_cast<HFONT>(::SendMessageW(call->hwnd, WM_GETFONT, 0, 0));
        // No font set: the window draws with the system font.
        if (font == nullptr)
            font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
        LOGFONTW face{};
        if (::GetObjectW(font, sizeof(face), &face) != 0)
        {
            COPYDATASTRUCT data = {kWindowFontData, sizeof(face), &face};
            ::SendMessageW(reinterpret_cast<HWND>(call->wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(call->hwnd),
                           reinterpret_cast<LPARAM>(&data));
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
