#pragma once
// Owns one GDI object; deleted with the object. Select it into no DC that outlives it.
#include <windows.h>

class CGdiObject
{
public:
    CGdiObject() noexcept = default;
    ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    BOOL DeleteObject() noexcept
    {
        if (m_hObject == nullptr)
            return FALSE;
        const BOOL deleted = ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return deleted;
    }

    HGDIOBJ GetSafeHandle() const noexcept { return m_hObject; }

    HGDIOBJ m_hObject = nullptr;

protected:
    // Takes the new object; FALSE when GDI could not create it (the old one is gone then).
    BOOL Attach(HGDIOBJ object) noexcept
    {
        DeleteObject();
        m_hObject = object;
        return object != nullptr;
    }
};
