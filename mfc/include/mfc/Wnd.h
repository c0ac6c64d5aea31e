#pragma once
// The smallest window object the launcher needs: a view of an HWND that some dialog owns.
// Every member is one Win32 call on m_hWnd; none of them owns or destroys the window
// except DestroyWindow.
#include <mfc/AfxString.h>

#include <windows.h>

class CWnd
{
public:
    CWnd() noexcept = default;
    // A view of a window that something else owns (a dialog's control, for example).
    explicit CWnd(HWND window) noexcept : m_hWnd(window) {}
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }
    BOOL IsWindowVisible() const noexcept { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }
    BOOL ShowWindow(int command) const noexcept { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) const noexcept { return ::EnableWindow(m_hWnd, enable); }
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const noexcept
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const noexcept
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }

    void SetWindowText(const CString& text) const noexcept { ::SetWindowTextW(m_hWnd, text.c_str()); }
    void GetWindowText(CString& text) const
    {
        text.assign(static_cast<std::size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
    }

    HWND GetDlgItem(int id) const noexcept { return ::GetDlgItem(m_hWnd, id); }
    void SetDlgItemText(int id, const CString& text) const noexcept
    {
        ::SetDlgItemTextW(m_hWnd, id, text.c_str());
    }

    HFONT GetFont() const noexcept { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    void SetFont(HFONT font, BOOL redraw = TRUE) const noexcept
    {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
    }
    // ICON_BIG or ICON_SMALL; returns the previous icon.
    HICON SetIcon(HICON icon, BOOL big) const noexcept
    {
        return reinterpret_cast<HICON>(
            SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
    }

    void GetWindowRect(RECT* rect) const noexcept { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(RECT* rect) const noexcept { ::GetClientRect(m_hWnd, rect); }
    // Both corners of a screen rectangle into this window's client coordinates.
    void ScreenToClient(RECT* rect) const noexcept
    {
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
    }
    BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE) const noexcept
    {
        return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, repaint);
    }

    HWND m_hWnd = nullptr;
};
