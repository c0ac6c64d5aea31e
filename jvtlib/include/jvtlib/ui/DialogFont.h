#pragma once
// On Windows 6.0 and later every dialog is created with the system's message font (its
// face and point size) instead of the font its template names: the control-container
// manager below rewrites each template. Installed once at start-up.
#include <mfc/OccManager.h>

#include <windows.h>

namespace jvtlib
{

// The system's message font and its size in points at the screen's resolution (12 pixels
// at 96 DPI are 9 points). false when the system does not tell.
bool GetMessageBoxFont(LOGFONTW* font, WORD* pointSize) noexcept;

class CFontOccManager : public COccManager
{
public:
    const DLGTEMPLATE* PreCreateDialog(_AFX_OCC_DIALOG_INFO* info, const DLGTEMPLATE* dialogTemplate) override;
};

} // namespace jvtlib
