#pragma once
// What window_info and its hook DLL agree on: window_info sends the registered message to the
// window with its reply window in wParam; the hook, inside the window's process, answers with
// WM_COPYDATA carrying the window's LOGFONTW.

constexpr wchar_t kWindowFontQueryMessage[] = L"JvtWindowInfoFontQuery";
constexpr unsigned long kWindowFontData = 0x4A564601;  // COPYDATASTRUCT::dwData
constexpr char kWindowFontHookProcName[] = "WindowFontHookProc";
constexpr wchar_t kWindowFontHookDll[] = L"window_font_hook.dll";
