#pragma once
// On Windows 6.0 and later every dialog is created with the system's message font (its
// face and point size) instead of the font its template names: the control-container
// manager below rewrites each template. Installed once at start-up.
#include <mfc/OccManager.h>

#include <windows.h>

namespace jvtlib
{

// The system's message font and its size in points at the screen's resolution (12 pixels
// at 96 DPI are 9 points). false when the system does not tell the font or there is no
// screen DC to tell the resolution: the dialogs then keep their templates' font.
bool GetMessageBoxFont(LOGFONTW* font, WORD* pointSize) noexcept;

// The part of GetMessageBoxFont after the system was asked: the message font (its height in
// pixels, either sign) at a screen resolution of dpi pixels per inch; false for no
// resolution (0), leaving the outputs untouched.
bool MessageFontAtResolution(const LOGFONTW& messageFont, int dpi, LOGFONTW* font, WORD* pointSize) noexcept;

class CFontOccManager : public COccManager
{
public:
    const DLGTEMPLATE* PreCreateDialog(_AFX_OCC_DIALOG_INFO* info, const DLGTEMPLATE* dialogTemplate) override;
};

} // namespace jvtlib
