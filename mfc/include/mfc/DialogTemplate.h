#pragma once
// A copy of a dialog template (the classic DLGTEMPLATE or the extended DLGTEMPLATEEX
// layout) whose font can be replaced. The copy lives in a GlobalAlloc block, which Detach
// hands to the caller (the control-container manager hands it to the framework).
#include <mfc/AfxString.h>

#include <windows.h>

#include <cstddef>

class CDialogTemplate
{
public:
    // Copies the template; an invalid one leaves the object empty (m_hTemplate null).
    explicit CDialogTemplate(const DLGTEMPLATE* dialogTemplate = nullptr);
    ~CDialogTemplate();
    CDialogTemplate(const CDialogTemplate&) = delete;
    CDialogTemplate& operator=(const CDialogTemplate&) = delete;

    // Replaces the held copy by a copy of the template; FALSE when it is not valid.
    BOOL SetTemplate(const DLGTEMPLATE* dialogTemplate, std::size_t size);
    // Sets the typeface and point size (DS_SETFONT is added); the weight, italic flag and
    // character set of an extended template stay as they were. FALSE without a template.
    BOOL SetFont(const wchar_t* faceName, WORD fontSize);
    // The template's typeface and point size; FALSE when it names no font.
    BOOL GetFont(CString& faceName, WORD& fontSize) const;
    // Gives the block up: the caller frees it with GlobalFree.
    HGLOBAL Detach() noexcept;

    // Bytes of a template, header and every control; 0 when it cannot be read.
    static std::size_t GetTemplateSize(const DLGTEMPLATE* dialogTemplate);

    HGLOBAL m_hTemplate = nullptr;
    std::size_t m_dwTemplateSize = 0;
};
