#pragma once
// Message maps as plain data. Each window class has a static const array of entries and a
// MessageMap that points to it and to its base class's map; the window's procedure (the one
// dialog procedure, or the procedure of a subclassed control) walks the chain from the most
// derived class and calls the first entry that matches.
//
// An entry holds a handler adapter: a function that cracks wParam/lParam once and calls a
// member with typed arguments. The adapters below are templates over the member, so an
// entry reads { message, &crack::Message<&CMyDlg::OnSomething> } and a debugger steps from
// the procedure through the adapter into the member.
#include <windows.h>

#include <commctrl.h>

#include <cstddef>

class CWnd;

// Calls the handler of one entry. Returns true when the message is handled and `result`
// is its reply; false leaves the message to the window's default processing.
using MessageHandler = bool (*)(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A child's WM_NOTIFY as its own object sees it first (reflected by the parent).
constexpr UINT WM_REFLECT_NOTIFY = 0xBC00 + WM_NOTIFY;

struct MessageMapEntry
{
    UINT message;                   // the window message (WM_COMMAND, WM_NOTIFY, WM_REFLECT_NOTIFY)
    UINT notifyCode;                // WM_COMMAND: HIWORD(wParam); notifications: NMHDR::code
    UINT controlId;                 // WM_COMMAND: LOWORD(wParam); WM_NOTIFY: NMHDR::idFrom
    const UINT* registeredMessage;  // a number from RegisterWindowMessageW, read at dispatch time
    MessageHandler handler;
};

struct MessageMap
{
    const MessageMap* base;         // the base class's map; null for CWnd's
    const MessageMapEntry* entries;
    std::size_t count;
};

constexpr MessageMapEntry MessageEntry(UINT message, MessageHandler handler) noexcept
{
    return {message, 0, 0, nullptr, handler};
}

constexpr MessageMapEntry CommandEntry(UINT controlId, UINT notifyCode, MessageHandler handler) noexcept
{
    return {WM_COMMAND, notifyCode, controlId, nullptr, handler};
}

// The control id of an entry that takes every WM_COMMAND.
constexpr UINT kAnyCommandId = ~0u;

// Every WM_COMMAND, whatever its control and code (use crack::AnyCommand).
constexpr MessageMapEntry AnyCommandEntry(MessageHandler handler) noexcept
{
    return {WM_COMMAND, 0, kAnyCommandId, nullptr, handler};
}

// A notification (NMHDR::code) from the child control with the id.
constexpr MessageMapEntry NotifyEntry(UINT controlId, UINT notifyCode, MessageHandler handler) noexcept
{
    return {WM_NOTIFY, notifyCode, controlId, nullptr, handler};
}

// In a control's map: its own notification, before its parent sees it.
constexpr MessageMapEntry ReflectNotifyEntry(UINT notifyCode, MessageHandler handler) noexcept
{
    return {WM_REFLECT_NOTIFY, notifyCode, 0, nullptr, handler};
}

// The number is registered during static construction, after the map was built, so the
// entry keeps its address.
constexpr MessageMapEntry RegisteredMessageEntry(const UINT* message, MessageHandler handler) noexcept
{
    return {0, 0, 0, message, handler};
}

// True when the entry handles this message.
bool MatchesEntry(const MessageMapEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// The first matching entry of the chain, or null.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam,
                                        LPARAM lParam) noexcept;

namespace crack
{

template <class Member>
struct MemberClass;

template <class T, class R, class... Args>
struct MemberClass<R (T::*)(Args...)>
{
    using Type = T;
};

template <auto Handler>
using HandlerClass = typename MemberClass<decltype(Handler)>::Type;

template <auto Handler>
HandlerClass<Handler>& Target(CWnd& window)
{
    return static_cast<HandlerClass<Handler>&>(window);
}

inline POINT PointFromLParam(LPARAM lParam) noexcept
{
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// LRESULT OnEvent(WPARAM, LPARAM): private and registered messages; the reply is the result.
template <auto Handler>
bool Message(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = (Target<Handler>(window).*Handler)(wParam, lParam);
    return true;
}

// void OnCommand(): a WM_COMMAND from a button, a menu or IsDialogMessage (IDOK, IDCANCEL).
template <auto Handler>
bool Command(CWnd& window, WPARAM, LPARAM, LRESULT& result)
{
    (Target<Handler>(window).*Handler)();
    result = 0;
    return true;
}

// BOOL OnCommand(WPARAM, LPARAM): every WM_COMMAND; FALSE leaves it to the entries of the
// base classes and the default processing.
template <auto Handler>
bool AnyCommand(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    return (Target<Handler>(window).*Handler)(wParam, lParam) != FALSE;
}

// void OnNotify(NMHDR*, LRESULT*): a child's notification; the handler sets the reply.
template <auto Handler>
bool Notify(CWnd& window, WPARAM, LPARAM lParam, LRESULT& result)
{
    result = 0;
    (Target<Handler>(window).*Handler)(reinterpret_cast<NMHDR*>(lParam), &result);
    return true;
}

// BOOL OnReflect(NMHDR*, LRESULT*) in a control's map: TRUE keeps the notification from the
// parent, FALSE lets the parent handle it too.
template <auto Handler>
bool ReflectNotify(CWnd& window, WPARAM, LPARAM lParam, LRESULT& result)
{
    result = 0;
    return (Target<Handler>(window).*Handler)(reinterpret_cast<NMHDR*>(lParam), &result) != FALSE;
}

// void OnWindowPosChanged(WINDOWPOS*): the default processing (WM_SIZE, WM_MOVE) runs after it.
template <auto Handler>
bool WindowPosChanged(CWnd& window, WPARAM, LPARAM lParam, LRESULT&)
{
    (Target<Handler>(window).*Handler)(reinterpret_cast<WINDOWPOS*>(lParam));
    return false;
}

// void OnSize(UINT type, int width, int height).
template <auto Handler>
bool Size(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (Target<Handler>(window).*Handler)(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                                       static_cast<short>(HIWORD(lParam)));
    result = 0;
    return true;
}

// BOOL OnEraseBkgnd(HDC): TRUE when the background was erased.
template <auto Handler>
bool EraseBkgnd(CWnd& window, WPARAM wParam, LPARAM, LRESULT& result)
{
    result = (Target<Handler>(window).*Handler)(reinterpret_cast<HDC>(wParam));
    return true;
}

// LRESULT OnNcHitTest(POINT screenPoint).
template <auto Handler>
bool NcHitTest(CWnd& window, WPARAM, LPARAM lParam, LRESULT& result)
{
    result = (Target<Handler>(window).*Handler)(PointFromLParam(lParam));
    return true;
}

// void OnGetMinMaxInfo(MINMAXINFO*).
template <auto Handler>
bool GetMinMaxInfo(CWnd& window, WPARAM, LPARAM lParam, LRESULT& result)
{
    (Target<Handler>(window).*Handler)(reinterpret_cast<MINMAXINFO*>(lParam));
    result = 0;
    return true;
}

// HBRUSH OnCtlColor(HDC, HWND control): a WM_CTLCOLOR* message; a null brush leaves it to
// the default processing.
template <auto Handler>
bool CtlColor(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const HBRUSH brush =
        (Target<Handler>(window).*Handler)(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    result = reinterpret_cast<LRESULT>(brush);
    return brush != nullptr;
}

// BOOL OnSetCursor(HWND, UINT hitTest, UINT mouseMessage): FALSE leaves it to the default.
template <auto Handler>
bool SetCursor(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = (Target<Handler>(window).*Handler)(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    return result != FALSE;
}

// void OnMouse(UINT keys, POINT clientPoint): button and move messages.
template <auto Handler>
bool Mouse(CWnd& window, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (Target<Handler>(window).*Handler)(static_cast<UINT>(wParam), PointFromLParam(lParam));
    result = 0;
    return true;
}

// LRESULT OnEvent(): messages without arguments (WM_THEMECHANGED, WM_GETDLGCODE).
template <auto Handler>
bool NoArguments(CWnd& window, WPARAM, LPARAM, LRESULT& result)
{
    result = (Target<Handler>(window).*Handler)();
    return true;
}

// void OnSetFocus(HWND previous).
template <auto Handler>
bool SetFocus(CWnd& window, WPARAM wParam, LPARAM, LRESULT& result)
{
    (Target<Handler>(window).*Handler)(reinterpret_cast<HWND>(wParam));
    result = 0;
    return true;
}

} // namespace crack
