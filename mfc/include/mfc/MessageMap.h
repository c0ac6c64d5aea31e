#pragma once
// Message maps as plain data. Each dialog class has a static const array of entries and a
// MessageMap that points to it and to its base class's map; the one dialog procedure walks
// the chain from the most derived class and calls the first entry that matches.
//
// An entry holds a handler adapter: a function that cracks wParam/lParam once and calls a
// member with typed arguments. The adapters below are templates over the member, so an
// entry reads { message, &crack::Message<&CMyDlg::OnSomething> } and a debugger steps from
// the procedure through the adapter into the member.
#include <windows.h>

#include <cstddef>

class CDialog;

// Calls the handler of one entry. Returns true when the message is handled and `result`
// is its reply; false leaves the message to the dialog manager's default processing.
using MessageHandler = bool (*)(CDialog& dialog, WPARAM wParam, LPARAM lParam, LRESULT& result);

struct MessageMapEntry
{
    UINT message;                   // the window message (WM_COMMAND for commands)
    UINT notifyCode;                // WM_COMMAND only: HIWORD(wParam), BN_CLICKED for buttons
    UINT controlId;                 // WM_COMMAND only: LOWORD(wParam)
    const UINT* registeredMessage;  // a number from RegisterWindowMessageW, read at dispatch time
    MessageHandler handler;
};

struct MessageMap
{
    const MessageMap* base;         // the base class's map; null for CDialog's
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

// The number is registered during static construction, after the map was built, so the
// entry keeps its address.
constexpr MessageMapEntry RegisteredMessageEntry(const UINT* message, MessageHandler handler) noexcept
{
    return {0, 0, 0, message, handler};
}

// True when the entry handles this message.
bool MatchesEntry(const MessageMapEntry& entry, UINT message, WPARAM wParam) noexcept;

// The first matching entry of the chain, or null.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam) noexcept;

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

// LRESULT OnEvent(WPARAM, LPARAM): private and registered messages; the reply is the result.
template <auto Handler>
bool Message(CDialog& dialog, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = (static_cast<HandlerClass<Handler>&>(dialog).*Handler)(wParam, lParam);
    return true;
}

// void OnCommand(): a WM_COMMAND from a button, a menu or IsDialogMessage (IDOK, IDCANCEL).
template <auto Handler>
bool Command(CDialog& dialog, WPARAM, LPARAM, LRESULT& result)
{
    (static_cast<HandlerClass<Handler>&>(dialog).*Handler)();
    result = 0;
    return true;
}

// void OnWindowPosChanged(WINDOWPOS*): the default processing (WM_SIZE, WM_MOVE) runs after it.
template <auto Handler>
bool WindowPosChanged(CDialog& dialog, WPARAM, LPARAM lParam, LRESULT&)
{
    (static_cast<HandlerClass<Handler>&>(dialog).*Handler)(reinterpret_cast<WINDOWPOS*>(lParam));
    return false;
}

} // namespace crack
