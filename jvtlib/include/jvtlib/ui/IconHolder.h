#pragma once
// Owns one icon loaded at a requested size (the system's standard icons included), rather
// than at the system's fixed icon size. Replacing it or destroying the holder destroys it.
#include <jvtlib/sys/Handle.h>

#include <windows.h>

namespace jvtlib
{

class IconHolder
{
public:
    // An icon of the module (null: a standard IDI_ icon) at width x height pixels; the held
    // icon stays when loading fails.
    bool Load(HINSTANCE module, const wchar_t* name, int width, int height);

    HICON Get() const noexcept { return m_icon.get(); }

private:
    UniqueIcon m_icon;
};

} // namespace jvtlib
