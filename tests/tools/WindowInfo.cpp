// window_info TITLE: describes the top-level window with this title (of any process in the
// Wine prefix): "class=...", then per child window "child=...", "text=..." and
// "rect=left,top,right,bottom" (screen coordinates: the X screen's, outside a Wine virtual
// desktop; a list view adds "items=..." and "selected=..."), then "focus=..." (the text of the
// control that has the keyboard focus in the window's thread), "font=..." (the face of the
// window's font) and "message_font=..." (the system's message font). Exit code 1 when no such
// window exists.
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
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    HWND window = ::FindWindowW(nullptr, argv[1]);
    if (window == nullptr)
        return 1;
    Print("class", ClassOf(window));
    ::EnumChildWindows(window, &PrintChild, 0);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus != nullptr)
        Print("focus", TextOf(thread.hwndFocus));
    LOGFONTW font{};
    if (::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font), &font) != 0)
        Print("font", font.lfFaceName);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        Print("message_font", metrics.lfMessageFont.lfFaceName);
    return 0;
}
