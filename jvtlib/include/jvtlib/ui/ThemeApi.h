#pragma once
// The seven uxtheme functions of the dialog toolkit, looked up at run time from the system
// folder's uxtheme.dll, so that the program also runs where the library is missing. The
// library is loaded once for the process, by the first call from any thread, and freed at
// exit. Each function answers as "no theme" when its entry point is missing, and so after
// the library was freed.
#include <jvtlib/sys/Handle.h>

#include <windows.h>

#include <uxtheme.h>

namespace jvtlib
{

class ThemeApi
{
public:
    // Flag bit 1: look the entry points up; 0: load nothing (no theme).
    static constexpr unsigned kLoadEntryPoints = 0x2;
    static constexpr unsigned kLoadAll = 0xFFFFFFFFu;
    // What a missing entry point answers: HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION).
    static constexpr HRESULT kMissing = static_cast<HRESULT>(0x80070001);

    explicit ThemeApi(unsigned flags);
    ThemeApi(const ThemeApi&) = delete;
    ThemeApi& operator=(const ThemeApi&) = delete;

    static HTHEME OpenThemeData(HWND window, const wchar_t* classList);
    static HRESULT CloseThemeData(HTHEME theme);
    static BOOL IsThemeActive();
    static HRESULT GetThemeInt(HTHEME theme, int part, int state, int property, int* value);
    static HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                       const RECT* clipRect);
    static HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect);
    static BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);

private:
    // The process-wide instance, created on first use; null after the exit-time clean-up.
    static const ThemeApi* Get();

    UniqueModule m_module;
    decltype(&::OpenThemeData) m_openThemeData = nullptr;
    decltype(&::CloseThemeData) m_closeThemeData = nullptr;
    decltype(&::IsThemeActive) m_isThemeActive = nullptr;
    decltype(&::GetThemeInt) m_getThemeInt = nullptr;
    decltype(&::DrawThemeBackground) m_drawThemeBackground = nullptr;
    decltype(&::DrawThemeParentBackground) m_drawThemeParentBackground = nullptr;
    decltype(&::IsThemeBackgroundPartiallyTransparent) m_isThemeBackgroundPartiallyTransparent = nullptr;
};

struct ThemeDataCloser
{
    void operator()(HTHEME theme) const noexcept { ThemeApi::CloseThemeData(theme); }
};
// An open theme handle (ThemeApi::OpenThemeData).
using UniqueTheme = Handle<HTHEME, nullptr, ThemeDataCloser>;

} // namespace jvtlib
