/*
 * Gives window tests a parent that logs WM_NOTIFY, a pixel count, a stale handle and dialog
 * answers that are only posted, so they act once the dialog's loop runs.
 */
#include "support/WindowTestSupport.h"

#include <richedit.h>

namespace jvtlib_test
{

LRESULT CALLBACK NotifyRecorder::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The constructor passes its this pointer as lpCreateParams; a message before WM_NCCREATE
    // finds null and goes to DefWindowProcW.
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<NotifyRecorder*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NOTIFY && self != nullptr)
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Notification notification{header->code, 0, {}};
        // Only EN_LINK's header is known to begin an ENLINK; reading another code's as one could
        // run past its structure.
        if (header->code == EN_LINK)
        {
            const auto* link = reinterpret_cast<const ENLINK*>(lParam);
            notification.msg = link->msg;
            notification.range = link->chrg;
        }
        self->notifications.push_back(notification);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Right and bottom edges are left out: {0, 0, 3, 2} reads 6 pixels. One outside the clipping
// region reads as CLR_INVALID and counts as different.
int CountPixelsNotOf(HDC dc, const RECT& rect, COLORREF color)
{
    int count = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y)
    {
        for (LONG x = rect.left; x < rect.right; ++x)
        {
            if (::GetPixel(dc, x, y) != color)
                ++count;
        }
    }
    return count;
}

HWND MakeGoneWindowHandle()
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr || !::DestroyWindow(window))
        return nullptr;
    return window;
}

void PressButton(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void AnswerDialog(HWND dialog, int answer)
{
    // Posted as a key press, so the dialog's loop has to turn it into a cancel, as IsDialogMessage
    // does.
    if (answer == kEscapeKey)
        ::PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    else if (answer == kCloseBox)
        ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        PressButton(dialog, answer);
}

} // namespace jvtlib_test
