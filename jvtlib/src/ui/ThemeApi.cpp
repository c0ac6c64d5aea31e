/*
 * Gives static wrappers around uxtheme.dll that work whether or not the library or a given export
 * is present. The first call loads the library and its entry points once into a shared ThemeApi
 * object; each wrapper then fetches that object through Get and forwards the call, or returns a
 * neutral result. A static clean-up object frees it at exit, after which the wrappers keep
 * answering as if the library were absent.
 */
#include <jvtlib/ui/ThemeApi.h>

#include <jvtlib/sys/SystemLibrary.h>

#include <mutex>

namespace jvtlib
{
namespace
{
// Shared by loading and clean-up, so that whichever comes first decides whether the library is
// loaded at all.
std::once_flag g_loadOnce;
ThemeApi* g_themeApi = nullptr;

// Registered during static initialisation: frees the library at exit.
struct ThemeApiCleanup
{
    ~ThemeApiCleanup()
    {
        // A first call after this point loads nothing: no one would be left to free it.
        std::call_once(g_loadOnce, [] {});
        delete g_themeApi;
        // Get hands this null to later callers, which then take their fallback instead of using a
        // freed object.
        g_themeApi = nullptr;
    }
} g_themeApiCleanup;

template <class Function>
void LookUp(HMODULE module, const char* name, Function& function) noexcept
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

void LoadThemeApiOnce()
{
    // If this throws, g_themeApi is unchanged and call_once leaves the flag unset, so the next
    // call tries again.
    auto* created = new ThemeApi(ThemeApi::kLoadAll);
    delete g_themeApi;
    g_themeApi = created;
}
} // namespace

// Zero flags give an object without a library. Flags without kLoadEntryPoints load the library but
// look up no function.
ThemeApi::ThemeApi(unsigned flags)
{
    if (flags == 0)
        return;
    m_module.reset(LoadSystemLibrary(L"uxtheme.dll"));
    if (!m_module || (flags & kLoadEntryPoints) == 0)
        return;
    const HMODULE module = m_module.get();
    // GetProcAddress gives null for a missing export. That disables one wrapper only, because each
    // tests its own pointer.
    LookUp(module, "OpenThemeData", m_openThemeData);
    LookUp(module, "CloseThemeData", m_closeThemeData);
    LookUp(module, "IsThemeActive", m_isThemeActive);
    LookUp(module, "GetThemeInt", m_getThemeInt);
    LookUp(module, "DrawThemeBackground", m_drawThemeBackground);
    LookUp(module, "DrawThemeParentBackground", m_drawThemeParentBackground);
    LookUp(module, "IsThemeBackgroundPartiallyTransparent", m_isThemeBackgroundPartiallyTransparent);
}

const ThemeApi* ThemeApi::Get()
{
    std::call_once(g_loadOnce, &LoadThemeApiOnce);
    // Null once the exit-time clean-up has run: a later static destructor (a window or a theme
    // handle going away) still calls in, and is answered as without the library.
    return g_themeApi;
}

HTHEME ThemeApi::OpenThemeData(HWND window, const wchar_t* classList)
{
    const ThemeApi* api = Get();
    return api != nullptr && api->m_openThemeData != nullptr ? api->m_openThemeData(window, classList) : nullptr;
}

HRESULT ThemeApi::CloseThemeData(HTHEME theme)
{
    // A null api covers the time after clean-up, a null member a missing export; both end in
    // kMissing, which callers can test like any other HRESULT.
    const ThemeApi* api = Get();
    return api != nullptr && api->m_closeThemeData != nullptr ? api->m_closeThemeData(theme) : kMissing;
}

BOOL ThemeApi::IsThemeActive()
{
    const ThemeApi* api = Get();
    return api != nullptr && api->m_isThemeActive != nullptr ? api->m_isThemeActive() : FALSE;
}

HRESULT ThemeApi::GetThemeInt(HTHEME theme, int part, int state, int property, int* value)
{
    const ThemeApi* api = Get();
    return api != nullptr && api->m_getThemeInt != nullptr ? api->m_getThemeInt(theme, part, state, property, value)
                                                           : kMissing;
}

HRESULT ThemeApi::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                      const RECT* clipRect)
{
    const ThemeApi* api = Get();
    return api != nullptr && api->m_drawThemeBackground != nullptr
        ? api->m_drawThemeBackground(theme, dc, part, state, rect, clipRect)
        : kMissing;
}

HRESULT ThemeApi::DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect)
{
    const ThemeApi* api = Get();
    return api != nullptr && api->m_drawThemeParentBackground != nullptr
        ? api->m_drawThemeParentBackground(window, dc, const_cast<RECT*>(rect))
        : kMissing;
}

BOOL ThemeApi::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    const ThemeApi* api = Get();
    // With FALSE as the fallback, a caller such as CThemedBorderHelper::PaintBorder skips drawing
    // the parent's background.
    return api != nullptr && api->m_isThemeBackgroundPartiallyTransparent != nullptr
        ? api->m_isThemeBackgroundPartiallyTransparent(theme, part, state)
        : FALSE;
}

} // namespace jvtlib
