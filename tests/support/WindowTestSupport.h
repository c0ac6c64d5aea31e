#pragma once
// Helpers for tests that make real windows: rectangle comparison, a plain parent window that
// records the notifications of its children, pixel reads from a drawn device context, and
// answers to a dialog as its user would give them.
#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <ostream>
#include <vector>

inline bool operator==(const RECT& left, const RECT& right) noexcept
{
    return ::EqualRect(&left, &right) != FALSE;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& rect)
{
    return out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}

namespace jvtlib_test
{

// A hidden top-level window that keeps a copy of every WM_NOTIFY header it receives.
class NotifyRecorder
{
public:
    NotifyRecorder()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &NotifyRecorder::Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"JvtNotifyRecorder";
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr,
                                     windowClass.hInstance, this);
    }
    ~NotifyRecorder() { ::DestroyWindow(m_window); }
    NotifyRecorder(const NotifyRecorder&) = delete;
    NotifyRecorder& operator=(const NotifyRecorder&) = delete;

    HWND Window() const noexcept { return m_window; }

    struct Notification
    {
        UINT code;
        UINT msg;      // EN_LINK only
        CHARRANGE range;
    };
    std::vector<Notification> notifications;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
};

// Counts the pixels of the rectangle in the DC that differ from the colour.
int CountPixelsNotOf(HDC dc, const RECT& rect, COLORREF color);

// The handle of a window that was made and destroyed again (null when none could be made):
// what a caller still holds after the window went.
HWND MakeGoneWindowHandle();

// Answers of AnswerDialog that no button id names.
constexpr int kEscapeKey = -100;
constexpr int kCloseBox = -101;

// A click of the dialog's button with the id, posted as the button posts it; the dialog's own
// loop handles it (a test answers from inside that loop, or from another thread).
void PressButton(HWND dialog, int id);
// A button's click (its id), Esc (kEscapeKey) or the close box of the system menu (kCloseBox).
void AnswerDialog(HWND dialog, int answer);

} // namespace jvtlib_test
