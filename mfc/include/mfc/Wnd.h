#pragma once
// The window object: a view of an HWND that something else owns, or, once created with
// Create or attached with SubclassWindow, the window's permanent object whose message map
// sees the window's messages before the window class does. Every member is one Win32 call
// on m_hWnd; none of them owns or destroys the window except DestroyWindow.
#include <mfc/AfxString.h>
#include <mfc/MessageMap.h>

#include <windows.h>

class CWnd
{
public:
    CWnd() noexcept = default;
    // A view of a window that something else owns (a dialog's control, for example).
    explicit CWnd(HWND window) noexcept : m_hWnd(window) {}
    // A window still subclassed by this object gets its own procedure back.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The object that created or subclassed the window; null for any other window.
    static CWnd* FromHandlePermanent(HWND window) noexcept;

    // Creates a child window (Create) or any window (CreateEx) of the class and subclasses
    // it (PreSubclassWindow runs first). FALSE when the window could not be created.
    BOOL Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id);
    // Routes the window's messages through this object's message map; the window's own
    // procedure handles what the map leaves. Detached again at WM_NCDESTROY.
    BOOL SubclassWindow(HWND window);
    HWND UnsubclassWindow() noexcept;

    // A message of the modal loop before it is dispatched; TRUE when it was handled here.
    virtual BOOL PreTranslateMessage(MSG* message);

    HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }
    BOOL IsWindowVisible() const noexcept { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const noexcept { return ::IsWindowEnabled(m_hWnd); }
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
    int GetDlgCtrlID() const noexcept { return ::GetDlgCtrlID(m_hWnd); }
    void SetDlgItemText(int id, const CString& text) const noexcept
    {
        ::SetDlgItemTextW(m_hWnd, id, text.c_str());
    }
    HWND GetParent() const noexcept { return ::GetParent(m_hWnd); }
    HWND GetOwner() const noexcept { return ::GetWindow(m_hWnd, GW_OWNER); }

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

    DWORD GetStyle() const noexcept { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const noexcept { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
    // Removes, then adds style bits; no frame recalculation (SetWindowPos does that).
    BOOL ModifyStyle(DWORD remove, DWORD add) const noexcept
    {
        return ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>((GetStyle() & ~remove) | add)) != 0;
    }
    BOOL ModifyStyleEx(DWORD remove, DWORD add) const noexcept
    {
        return ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>((GetExStyle() & ~remove) | add)) != 0;
    }

    void GetWindowRect(RECT* rect) const noexcept { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(RECT* rect) const noexcept { ::GetClientRect(m_hWnd, rect); }
    // Both corners of a screen rectangle into this window's client coordinates.
    void ScreenToClient(RECT* rect) const noexcept
    {
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
    }
    void ScreenToClient(POINT* point) const noexcept { ::ScreenToClient(m_hWnd, point); }
    void ClientToScreen(POINT* point) const noexcept { ::ClientToScreen(m_hWnd, point); }
    BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE) const noexcept
    {
        return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, repaint);
    }
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags) const noexcept
    {
        return ::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
    }
    // The window rectangle that has this client rectangle, for the window's current styles.
    void CalcWindowRect(RECT* clientRect) const noexcept
    {
        ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle());
    }
    BOOL Invalidate(BOOL erase = TRUE) const noexcept { return ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL InvalidateRect(const RECT* rect, BOOL erase = TRUE) const noexcept
    {
        return ::InvalidateRect(m_hWnd, rect, erase);
    }
    HWND SetFocus() const noexcept { return ::SetFocus(m_hWnd); }
    // Centres a top-level window on its visible owner, else on the work area of its
    // monitor, and always inside that work area.
    void CenterWindow() const noexcept;
    HMENU GetSystemMenu(BOOL revert) const noexcept { return ::GetSystemMenu(m_hWnd, revert); }

    // The base class's map of every class; the window's procedure dispatches through the
    // most derived one.
    virtual const MessageMap* GetMessageMap() const noexcept { return &kMessageMap; }
    static const MessageMap kMessageMap;

    HWND m_hWnd = nullptr;

protected:
    // Runs before a window is subclassed by this object (created or attached).
    virtual void PreSubclassWindow() {}
    // The default processing of the message being handled: the window's own procedure.
    virtual LRESULT Default();
    // Dispatches one message through the map, reflecting a child's WM_NOTIFY to the child's
    // object first. false: not handled, the default processing applies. Never throws.
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The message being dispatched, for Default().
    const MSG& GetCurrentMessage() const noexcept { return m_currentMessage; }

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR referenceData);
    bool ReflectNotify(WPARAM wParam, LPARAM lParam, LRESULT& result);

    bool m_subclassed = false;
    MSG m_currentMessage{};
};

// A message handler let an exception out: the application reports it (ProcessWndProcException)
// and the window procedure returns normally, since an exception must not unwind through
// user32's frames. Call inside the catch block.
void ReportHandlerFailure() noexcept;
