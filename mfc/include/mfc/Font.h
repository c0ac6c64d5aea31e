#pragma once
// Owns one GDI font; deleted with the object. Select it into no DC that outlives it.
#include <windows.h>

class CFont
{
public:
    CFont() noexcept = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Replaces the owned font; FALSE when GDI could not create it (the old one is gone then).
    BOOL CreateFontIndirect(const LOGFONTW* logFont) noexcept
    {
        DeleteObject();
        m_hObject = ::CreateFontIndirectW(logFont);
        return m_hObject != nullptr;
    }

    BOOL DeleteObject() noexcept
    {
        if (m_hObject == nullptr)
            return FALSE;
        const BOOL deleted = ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return deleted;
    }

    HFONT GetSafeHandle() const noexcept { return m_hObject; }
    operator HFONT() const noexcept { return m_hObject; }

    HFONT m_hObject = nullptr;
};
