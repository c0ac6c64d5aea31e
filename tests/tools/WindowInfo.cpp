// window_info [--desktop NAME] [--no-font] [--containing] TITLE: describes the top-level window
// with this title (with --containing: the first shown one whose title contains it) of any
// process in the Wine prefix, on the default desktop or the named one: "class=...",
// then per child window "child=...", "text=..." and "rect=left,top,right,bottom" (screen
// coordinates: the X screen's, outside a Wine virtual desktop; a list view adds "items=..." and
// "selected=..."), then "focus=..." (the text of the control that has the keyboard focus in the
// window's thread), "foreground=..." (the title of the desktop's foreground window: the keys
// typed on that desktop go to it), "font=..." (the face of the window's font, read inside the
// window's process through window_font_hook.dll beside this program; not with --no-font) and
// "message_font=..." (the system's message font). Exit code 1 when no such window exists.
#include "DesktopState.h"
#include "WindowFontHook.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace
{
void Print(const char* key, const std::wstring& value)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, value.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, value.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    std::printf("%s=%s\n", key, utf8.c_str());
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

// The child's text through WM_GETTEXT, which crosses processes; line ends as "|".
std::wstring TextOf(HWND child)
{
    wchar_t text[4096] = {};
    ::SendMessageW(child, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    std::wstring result = text;
    for (wchar_t& c : result)
    {
        if (c == L'\r' || c == L'\n')
            c = L'|';
    }
    return result;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM)
{
    const std::wstring className = ClassOf(child);
    Print("child", className);
    Print("text", TextOf(child));
    RECT rect{};
    ::GetWindowRect(child, &rect);
    Print("rect", std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," + std::to_wstring(rect.right) +
                      L"," + std::to_wstring(rect.bottom));
    // Counts cross processes; item texts would need memory of the list's process.
    if (className == WC_LISTVIEWW)
    {
        Print("items", std::to_wstring(::SendMessageW(child, LVM_GETITEMCOUNT, 0, 0)));
        Print("selected", std::to_wstring(::SendMessageW(child, LVM_GETSELECTEDCOUNT, 0, 0)));
    }
    return TRUE;
}

// How long the window's thread may take to answer the font query.
constexpr UINT kFontQueryTimeoutMs = 10000;

LRESULT CALLBACK FontReplyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
    {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        auto* face = reinterpret_cast<std::wstring*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (data->dwData == kWindowFontData && data->cbData == sizeof(LOGFONTW) && face != nullptr)
            *face = static_cast<const LOGFONTW*>(data->lpData)->lfFaceName;
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The face of the window's font; empty when it could not be read. A font handle is valid only
// in its own process, so the hook DLL reads the font there and sends the face back here.
std::wstring FontOf(HWND window)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::wstring dll = path;
    dll.replace(dll.find_last_of(L'\\') + 1, std::wstring::npos, kWindowFontHookDll);
    HMODULE module = ::LoadLibraryW(dll.c_str());
    const auto hookProc = module != nullptr ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(
                                                  ::GetProcAddress(module, kWindowFontHookProcName)))
                                            : nullptr;
    if (hookProc == nullptr)
        return std::wstring();

    std::wstring face;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &FontReplyProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"JvtWindowInfoFontReply";
    ::RegisterClassW(&windowClass);
    HWND reply = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
    if (reply == nullptr)
        return std::wstring();
    ::SetWindowLongPtrW(reply, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&face));
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, hookProc, module, ::GetWindowThreadProcessId(window, nullptr));
    if (hook != nullptr)
    {
        // The reply is sent to this thread while it waits here, which answers sent messages.
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(window, ::RegisterWindowMessageW(kWindowFontQueryMessage),
                              reinterpret_cast<WPARAM>(reply), 0, SMTO_NORMAL, kFontQueryTimeoutMs, &ignored);
        ::UnhookWindowsHookEx(hook);
    }
    ::DestroyWindow(reply);
    return face;
}

// The title as the window manager reads it: no message goes to the window's (busy) thread.
std::wstring TitleOf(HWND window)
{
    wchar_t title[512] = {};
    ::InternalGetWindowText(window, title, 512);
    return title;
}

struct TitlePart
{
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK FindContaining(HWND window, LPARAM lParam)
{
    auto& part = *reinterpret_cast<TitlePart*>(lParam);
    if (!::IsWindowVisible(window) || TitleOf(window).find(part.text) == std::wstring::npos)
        return TRUE;
    part.found = window;
    return FALSE;
}

// Moves this thread to the desktop of a program that runs on a desktop of its own, before the
// thread has any window: finding windows and the foreground window then answer for that one.
bool EnterDesktop(const wchar_t* name)
{
    HDESK desktop = ::OpenDesktopW(name, 0, FALSE, GENERIC_ALL);
    return desktop != nullptr && ::SetThreadDesktop(desktop);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    bool withFont = true;
    bool containing = false;
    int next = 1;
    for (; next < argc - 1; ++next)
    {
        const std::wstring option = argv[next];
        if (option == L"--desktop" && next + 2 < argc)
        {
            if (!EnterDesktop(argv[++next]))
                return 2;
        }
        else if (option == L"--no-font")
            withFont = false;
        else if (option == L"--containing")
            containing = true;
        else
            break;
    }
    if (next != argc - 1)
        return 2;
    // Finding a window needs the desktop window: never be the first program to need it.
    if (!DesktopHasWindows(::GetThreadDesktop(::GetCurrentThreadId())))
        return 1;
    TitlePart part = {argv[next], nullptr};
    if (containing)
        ::EnumWindows(&FindContaining, reinterpret_cast<LPARAM>(&part));
    HWND window = containing ? part.found : ::FindWindowW(nullptr, argv[next]);
    if (window == nullptr)
        return 1;
    Print("class", ClassOf(window));
    ::EnumChildWindows(window, &PrintChild, 0);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus != nullptr)
        Print("focus", TextOf(thread.hwndFocus));
    HWND foreground = ::GetForegroundWindow();
    Print("foreground", foreground != nullptr ? TitleOf(foreground) : std::wstring());
    const std::wstring font = withFont ? FontOf(window) : std::wstring();
    if (!font.empty())
        Print("font", font);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        Print("message_font", metrics.lfMessageFont.lfFaceName);
    return 0;
}
