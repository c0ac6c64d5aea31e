#include <jvtlib/ui/DialogFont.h>

#include <mfc/DialogTemplate.h>

namespace jvtlib
{
namespace
{
// NONCLIENTMETRICSW with iPaddedBorderWidth, as Windows 6.0 and later know it.
constexpr UINT kNonClientMetricsSize = 504;
constexpr BYTE kVistaMajorVersion = 6;
constexpr int kPointsPerInch = 72;
} // namespace

bool GetMessageBoxFont(LOGFONTW* font, WORD* pointSize) noexcept
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
        return false;
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr)
        ::ReleaseDC(nullptr, screen);
    return MessageFontAtResolution(metrics.lfMessageFont, dpi, font, pointSize);
}

bool MessageFontAtResolution(const LOGFONTW& messageFont, int dpi, LOGFONTW* font, WORD* pointSize) noexcept
{
    // Without a screen DC there is no resolution, and MulDiv by 0 gives -1, a 65535-point font.
    if (dpi <= 0)
        return false;
    *font = messageFont;
    if (font->lfHeight < 0)
        font->lfHeight = -font->lfHeight;
    *pointSize = static_cast<WORD>(::MulDiv(font->lfHeight, kPointsPerInch, dpi));
    return true;
}

const DLGTEMPLATE* CFontOccManager::PreCreateDialog(_AFX_OCC_DIALOG_INFO* info, const DLGTEMPLATE* dialogTemplate)
{
    const DLGTEMPLATE* result = COccManager::PreCreateDialog(info, dialogTemplate);
    if (LOBYTE(LOWORD(::GetVersion())) < kVistaMajorVersion || info->m_pNewTemplate != nullptr)
        return result;

    CDialogTemplate copy(result);
    LOGFONTW font{};
    WORD pointSize = 0;
    if (!GetMessageBoxFont(&font, &pointSize) || !copy.SetFont(font.lfFaceName, pointSize))
        return result;
    // A fixed block: its handle is its address; the framework frees it after creation.
    info->m_pNewTemplate = static_cast<DLGTEMPLATE*>(copy.Detach());
    return info->m_pNewTemplate;
}

} // namespace jvtlib
