/*
 * Ties a CWnd object to a window handle and routes the window's messages to it. SubclassWindow
 * records the object in a window property and installs SubclassProc, which hands messages to
 * Dispatch; what no handler takes goes on to AfxDefSubclassProc. The tie ends at WM_NCDESTROY or
 * in the destructor, whichever comes first, so object and window may go in either order.
 */
#include <mfc/Subclass.h>
#include <mfc/WinApp.h>
#include <mfc/Wnd.h>

#include <algorithm>
#include <string>

namespace
{

// The window property that names a window's permanent object.
constexpr wchar_t kObjectProperty[] = L"JvtWindowObject";

} // namespace

const MessageMap CWnd::kMessageMap = {nullptr, nullptr, 0};

// Dispatch calls this inside its catch block, so the exception is still current while an override
// words its report.
void ReportHandlerFailure() noexcept
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr)
        app->ProcessWndProcException();
}

CWnd::~CWnd()
{
    UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND window) noexcept
{
    return window != nullptr ? static_cast<CWnd*>(::GetPropW(window, kObjectProperty)) : nullptr;
}

BOOL CWnd::Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id)
{
    HWND parentWindow = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    // A child's menu handle is its control id.
    HWND window = ::CreateWindowExW(exStyle, className, windowName != nullptr ? windowName : L"", style, rect.left,
                                    rect.top, rect.right - rect.left, rect.bottom - rect.top, parentWindow,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return FALSE;
    // The object is attached only after CreateWindowExW has returned, so its message map does not
    // see WM_NCCREATE or WM_CREATE.
    if (!SubclassWindow(window))
    {
        ::DestroyWindow(window);
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // One object per window and one window per object: a second tie in either direction is
    // refused.
    if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr)
        return FALSE;
    m_hWnd = window;
    // An override can use m_hWnd here, but messages it sends do not reach the message map yet.
    PreSubclassWindow();
    if (!::SetPropW(window, kObjectProperty, this) ||
        !AfxSetWindowSubclass(window, &CWnd::SubclassProc, reinterpret_cast<UINT_PTR>(this),
                              reinterpret_cast<DWORD_PTR>(this)))
    {
        ::RemovePropW(window, kObjectProperty);
        m_hWnd = nullptr;
        return FALSE;
    }
    m_subclassed = true;
    return TRUE;
}

HWND CWnd::UnsubclassWindow() noexcept
{
    // Tests the flag, not the handle: a handle this object never subclassed is left alone, and a
    // second call does nothing.
    if (!m_subclassed)
        return nullptr;
    HWND window = m_hWnd;
    AfxRemoveWindowSubclass(window, &CWnd::SubclassProc, reinterpret_cast<UINT_PTR>(this));
    ::RemovePropW(window, kObjectProperty);
    m_subclassed = false;
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::PreTranslateMessage(MSG* /*message*/)
{
    return FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    HWND window = m_hWnd;
    const BOOL destroyed = ::DestroyWindow(window);
    // A subclassed window let go at WM_NCDESTROY; a view forgets the handle here.
    m_hWnd = nullptr;
    return destroyed;
}

void CWnd::CenterWindow() const noexcept
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT workArea = monitor.rcWork;
    RECT centre = workArea;
    HWND owner = GetOwner();
    // A hidden or minimised owner gives no useful position, so the work area's centre serves
    // instead.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &centre);

    RECT rect{};
    GetWindowRect(&rect);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    LONG left = (centre.left + centre.right) / 2 - width / 2;
    LONG top = (centre.top + centre.bottom) / 2 - height / 2;
    // The outer max wins when the window is too big. With a work area from 0 to 1920 and a width
    // of 2000, left starts at -40, min makes it -80 and max makes it 0, keeping the left edge on
    // screen.
    left = std::max(workArea.left, std::min(left, workArea.right - width));
    top = std::max(workArea.top, std::min(top, workArea.bottom - height));
    SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWnd::Default()
{
    const MSG& message = m_currentMessage;
    if (m_subclassed)
        return AfxDefSubclassProc(m_hWnd, message.message, message.wParam, message.lParam);
    return ::DefWindowProcW(m_hWnd, message.message, message.wParam, message.lParam);
}

bool CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A handler that sends this window a message re-enters Dispatch. Restoring the outer message
    // afterwards lets Default, called later in the first handler, still forward the right one.
    const MSG outer = m_currentMessage;
    m_currentMessage = MSG{m_hWnd, message, wParam, lParam, 0, {}};
    bool handled = false;
    try
    {
        if (message == WM_NOTIFY && ReflectNotify(wParam, lParam, result))
        {
            handled = true;
        }
        else
        {
            const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), message, wParam, lParam);
            // A handler that returns false leaves the message unhandled, so SubclassProc passes it
            // on.
            handled = entry != nullptr && entry->handler(*this, wParam, lParam, result);
        }
    }
    catch (...)
    {
        // The exception stops here rather than unwinding into the system's window code. The
        // message counts as handled, so default processing is skipped.
        ReportHandlerFailure();
        result = 0;
        handled = true;
    }
    m_currentMessage = outer;
    return handled;
}

// Offers a notification to the control that sent it before the parent's own map is searched. The
// parent's result changes only if the child handled it.
bool CWnd::ReflectNotify(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr)
        return false;
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child == nullptr || child == this)
        return false;
    LRESULT childResult = 0;
    if (!child->Dispatch(WM_REFLECT_NOTIFY, wParam, lParam, childResult))
        return false;
    result = childResult;
    return true;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                    DWORD_PTR referenceData)
{
    auto* object = reinterpret_cast<CWnd*>(referenceData);
    if (message == WM_NCDESTROY)
    {
        // Detached first, since the handle is about to become invalid; the object is not used
        // after this.
        object->UnsubclassWindow();
        return AfxDefSubclassProc(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (object->Dispatch(message, wParam, lParam, result))
        return result;
    return AfxDefSubclassProc(window, message, wParam, lParam);
}
