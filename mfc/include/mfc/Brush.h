#pragma once
// Owns one GDI brush; deleted with the object.
#include <mfc/GdiObject.h>

class CBrush : public CGdiObject
{
public:
    // Replaces the owned brush; FALSE when GDI could not create it (the old one is gone then).
    BOOL CreateSolidBrush(COLORREF color) noexcept { return Attach(::CreateSolidBrush(color)); }

    operator HBRUSH() const noexcept { return static_cast<HBRUSH>(m_hObject); }
};
