#pragma once
// A dialog template in memory, written in the published DLGTEMPLATEEX layout, for dialogs
// that create all their controls themselves (the template carries none).
#include <mfc/AfxString.h>

#include <windows.h>

#include <cstddef>
#include <vector>

namespace jvtlib
{

// The written template; its start is DWORD-aligned inside the owned storage.
class DialogTemplateBuffer
{
public:
    const DLGTEMPLATE* GetTemplate() const noexcept
    {
        return reinterpret_cast<const DLGTEMPLATE*>(m_storage.data() + m_offset);
    }
    std::size_t GetSize() const noexcept { return m_size; }

private:
    friend class DialogTemplateBuilder;
    BYTE* Allocate(std::size_t size);

    std::vector<BYTE> m_storage;
    std::size_t m_offset = 0;
    std::size_t m_size = 0;
};

struct DialogTemplateBuilder
{
    // WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_CENTER, DS_MODALFRAME, DS_SETFONT, DS_FIXEDSYS.
    static constexpr DWORD kDefaultStyle = 0x80C808C8;

    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = kDefaultStyle;
    RECT rect{};  // dialog units
    WORD menuOrdinal = 0;
    CString menuName;
    WORD classOrdinal = 0;
    CString className;
    CString title;
    WORD pointSize = 8;
    WORD weight = 0;
    bool italic = false;
    BYTE charset = 0;
    CString typeface = L"MS Shell Dlg";

    // The template's size in bytes, raised to a multiple of 4.
    std::size_t GetSize() const noexcept;
    // Writes the template into the buffer (reallocated only when the size changes).
    void Build(DialogTemplateBuffer& buffer) const;
};

} // namespace jvtlib
