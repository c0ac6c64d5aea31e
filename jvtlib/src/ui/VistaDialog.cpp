/*
 * Paints a resizable dialog as a content band above a footer band, with a thin separator between
 * them. Each band has a stored colour and a matching brush, which the setters change together and
 * the erase and control-colour handlers read. GetContentAndFooterRects is the one place that
 * decides where the bands meet, so painting and control backgrounds agree. The system defaults are
 * remembered so that a theme change can replace colours that were never customised.
 */
#include <jvtlib/ui/VistaDialog.h>

#include <jvtlib/ui/Dpi.h>

#include <iterator>

namespace jvtlib
{

const MessageMapEntry CVistaDialog::kMessageEntries[] = {
    MessageEntry(WM_ERASEBKGND, &crack::EraseBkgnd<&CVistaDialog::OnEraseBkgnd>),
    MessageEntry(WM_CTLCOLORSTATIC, &crack::CtlColor<&CVistaDialog::OnCtlColor>),
    MessageEntry(WM_CTLCOLORBTN, &crack::CtlColor<&CVistaDialog::OnCtlColor>),
    MessageEntry(WM_SIZE, &crack::Size<&CVistaDialog::OnSize>),
    MessageEntry(WM_THEMECHANGED, &crack::NoArguments<&CVistaDialog::OnThemeChanged>),
};

const MessageMap CVistaDialog::kMessageMap = {&CResizeDlg::kMessageMap, kMessageEntries, std::size(kMessageEntries)};

CVistaDialog::CVistaDialog(UINT templateId, CWnd* parent) noexcept : CResizeDlg(templateId, parent)
{
    InitColors();
}

CVistaDialog::CVistaDialog() noexcept
{
    InitColors();
}

void CVistaDialog::InitColors() noexcept
{
    m_defaults = GetDefaultVistaColors();
    SetContentColor(m_defaults.content);
    SetFooterColor(m_defaults.footer);
    SetSeparatorColor(m_defaults.separator);
}

// Keeps colour and brush in step; all three public colour setters go through here.
void CVistaDialog::SetBandColor(COLORREF& stored, CBrush& brush, COLORREF color)
{
    if (stored == color)
        return;
    stored = color;
    brush.CreateSolidBrush(color);
    // The constructors set colours before any window exists, when there is nothing to repaint.
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CVistaDialog::SetContentColor(COLORREF color)
{
    SetBandColor(m_contentColor, m_contentBrush, color);
}

void CVistaDialog::SetFooterColor(COLORREF color)
{
    SetBandColor(m_footerColor, m_footerBrush, color);
}

void CVistaDialog::SetSeparatorColor(COLORREF color)
{
    SetBandColor(m_separatorColor, m_separatorBrush, color);
}

void CVistaDialog::SetFooterHeight(int pixels)
{
    if (m_footerHeight == pixels)
        return;
    m_footerHeight = pixels;
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// Either pointer may be null when the caller needs only one band. The footer is measured up from
// the bottom of the client area.
void CVistaDialog::GetContentAndFooterRects(RECT* content, RECT* footer) const noexcept
{
    RECT client{};
    GetClientRect(&client);
    int height = m_footerHeight;
    // A negative height selects the default, given in dialog units. MapDialogRect turns it into
    // pixels for this dialog's font, so the footer scales with the text.
    if (height < 0)
    {
        RECT units = {0, 0, 1, m_defaults.footerHeightDialogUnits};
        MapDialogRect(&units);
        height = units.bottom;
    }
    if (content != nullptr)
    {
        *content = client;
        content->bottom -= height;
    }
    if (footer != nullptr)
    {
        *footer = client;
        footer->top = client.bottom - height;
    }
}

BOOL CVistaDialog::OnInitDialog()
{
    // Comes before the base class, so whatever it prepares is in place when CResizeDlg
    // initialises.
    BeforeInitDialog();
    CResizeDlg::OnInitDialog();
    return TRUE;
}

BOOL CVistaDialog::OnEraseBkgnd(HDC dc)
{
    const int thickness = ScaleToDpi(1, GetWindowDpi(m_hWnd));
    RECT content{};
    RECT footer{};
    GetContentAndFooterRects(&content, &footer);
    ::FillRect(dc, &content, m_contentBrush);
    RECT separator = footer;
    // The separator takes the top strip of the footer band, so the content band keeps its full
    // height.
    separator.bottom = footer.top + thickness;
    ::FillRect(dc, &separator, m_separatorBrush);
    footer.top = separator.bottom;
    ::FillRect(dc, &footer, m_footerBrush);
    if (IsResizable())
        DrawSizeGrip(m_hWnd, dc, GetSizeGripRect(RECT{}));
    // The bands cover the whole client area, so TRUE tells Windows that no further erasing is
    // needed.
    return TRUE;
}

HBRUSH CVistaDialog::OnCtlColor(HDC dc, HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ScreenToClient(&rect);
    RECT content{};
    GetContentAndFooterRects(&content, nullptr);
    // Only the control's top edge counts: one that starts in the content band and reaches into the
    // footer gets the content colour throughout.
    if (rect.top < content.bottom)
    {
        ::SetBkColor(dc, m_contentColor);
        // The brush stays owned by the dialog; Windows only borrows it for painting the control.
        return m_contentBrush;
    }
    ::SetBkColor(dc, m_footerColor);
    return m_footerBrush;
}

void CVistaDialog::OnSize(UINT type, int width, int height)
{
    CResizeDlg::OnSize(type, width, height);
    // The footer follows the bottom edge, so after a resize the old band positions are wrong and
    // everything is redrawn.
    Invalidate(TRUE);
}

LRESULT CVistaDialog::OnThemeChanged()
{
    // Copied before m_defaults is replaced, because the tests below need the former defaults to
    // tell a followed colour from a chosen one.
    const VistaDialogColors old = m_defaults;
    m_defaults = GetDefaultVistaColors();
    // A band set to its own colour keeps it; the others follow the system.
    if (m_contentColor == old.content)
        SetContentColor(m_defaults.content);
    if (m_footerColor == old.footer)
        SetFooterColor(m_defaults.footer);
    if (m_separatorColor == old.separator)
        SetSeparatorColor(m_defaults.separator);
    Invalidate(TRUE);
    return 0;
}

} // namespace jvtlib
