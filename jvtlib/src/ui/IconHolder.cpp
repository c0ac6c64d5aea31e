/*
 * Loads an icon at a requested size into the holder, through comctl32's LoadIconWithScaleDown
 * where that export is found and through LoadImageW otherwise. The choice is made anew on each
 * call, and a failure of the scaled loader is final: LoadImageW is not tried after it.
 */
#include <jvtlib/ui/IconHolder.h>

#include <iterator>

namespace jvtlib
{
namespace
{
using LoadIconWithScaleDownFunction = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

// Where user32 keeps the standard icons among its own resources (for LoadImageW).
struct StandardIcon
{
    ULONG_PTR id;
    WORD resource;
};
constexpr StandardIcon kStandardIcons[] = {
    {32512, 100},  // IDI_APPLICATION
    {32515, 101},  // IDI_EXCLAMATION
    {32514, 102},  // IDI_QUESTION
    {32513, 103},  // IDI_HAND
    {32516, 104},  // IDI_ASTERISK
    {32517, 105},  // IDI_WINLOGO
    {32518, 106},  // IDI_SHIELD
};

LoadIconWithScaleDownFunction FindLoadIconWithScaleDown() noexcept
{
    // Windows 6.0 and later; comctl32 is loaded already.
    const HMODULE comctl32 = ::GetModuleHandleW(L"comctl32.dll");
    return comctl32 == nullptr ? nullptr
                               : reinterpret_cast<LoadIconWithScaleDownFunction>(reinterpret_cast<void*>(
                                     ::GetProcAddress(comctl32, "LoadIconWithScaleDown")));
}
} // namespace

bool IconHolder::Load(HINSTANCE module, const wchar_t* name, int width, int height)
{
    if (const auto loadScaled = FindLoadIconWithScaleDown())
    {
        HICON icon = nullptr;
        if (FAILED(loadScaled(module, name, width, height, &icon)))
            return false;
        // Reached only on success, so a failed scaled load leaves the icon held before in place.
        // The LoadImageW path below replaces it even with null.
        m_icon.reset(icon);
        return true;
    }

    if (module == nullptr && IS_INTRESOURCE(name))
    {
        // Translates a standard icon's ID to its resource in user32: 32514 becomes 102. An ID
        // outside the table goes on to LoadImageW unchanged.
        const auto id = reinterpret_cast<ULONG_PTR>(name);
        for (const StandardIcon& standard : kStandardIcons)
        {
            if (standard.id == id)
            {
                module = ::GetModuleHandleW(L"user32.dll");
                name = MAKEINTRESOURCEW(standard.resource);
                break;
            }
        }
    }
    m_icon.reset(static_cast<HICON>(::LoadImageW(module, name, IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
    return static_cast<bool>(m_icon);
}

} // namespace jvtlib
