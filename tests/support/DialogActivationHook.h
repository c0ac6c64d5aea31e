#pragma once
// Acts on the first dialog (class "#32770": a dialog from a template, in memory or not, or a
// system message box) that the test's thread activates: a thread-local CBT hook sees the
// activation, after the dialog's controls and focus exist. Wine's boxes send no WM_ENTERIDLE
// to their owner, so this is how a test answers a modal box. Wine also reports to the hook
// activations of other processes' windows on the prefix's desktop (another test's picker):
// only the thread's own dialogs count.
#include <windows.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace jvtlib_test
{

class DialogActivationHook
{
public:
    explicit DialogActivationHook(std::function<void(HWND dialog)> action) : m_action(std::move(action))
    {
        s_current = this;
        m_hook = ::SetWindowsHookExW(WH_CBT, &DialogActivationHook::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~DialogActivationHook()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    DialogActivationHook(const DialogActivationHook&) = delete;
    DialogActivationHook& operator=(const DialogActivationHook&) = delete;

    bool DialogSeen() const noexcept { return m_seen; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && s_current != nullptr && !s_current->m_seen)
        {
            const auto window = reinterpret_cast<HWND>(wParam);
            wchar_t className[16] = {};
            ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
            if (std::wstring(className) == L"#32770" &&
                ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
            {
                s_current->m_seen = true;
                s_current->m_action(window);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline DialogActivationHook* s_current = nullptr;
    std::function<void(HWND)> m_action;
    HHOOK m_hook = nullptr;
    bool m_seen = false;
};

} // namespace jvtlib_test
