#pragma once
// Owns one GDI font; deleted with the object.
#include <mfc/GdiObject.h>

class CFont : public CGdiObject
{
public:
    // Replaces the owned font; FALSE when GDI could not create it (the old one is gone then).
    BOOL CreateFontIndirect(const LOGFONTW* logFont) noexcept { return Attach(::CreateFontIndirectW(logFont)); }

    operator HFONT() const noexcept { return static_cast<HFONT>(m_hObject); }
};
