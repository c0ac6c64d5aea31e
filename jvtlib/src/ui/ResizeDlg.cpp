/*
 * Gives a dialog a size grip in its bottom right corner, lays the anchored controls out again on
 * resize and limits the tracking size. OnInitDialog binds the anchors and records the client area
 * and whether the grip is shown; OnSize needs that record to find the old grip. Painting and hit
 * testing work from the current client area instead.
 */
#include <jvtlib/ui/ResizeDlg.h>

#include <jvtlib/ui/ThemeApi.h>

#include <climits>
#include <iterator>

namespace jvtlib
{
namespace
{
constexpr int kSizeBoxPart = 10;             // SBP_SIZEBOX
constexpr int kSizeBoxBottomRightState = 5;  // SZB_HALFBOTTOMRIGHTALIGN

MINMAXINFO DefaultTrackingSizes() noexcept
{
    MINMAXINFO sizes{};
    sizes.ptMaxTrackSize = {INT_MAX, INT_MAX};
    return sizes;
}

bool IsEmptyRect(const RECT& rect) noexcept
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}
} // namespace

void DrawSizeGrip(HWND window, HDC dc, const RECT& rect)
{
    const UniqueTheme theme(ThemeApi::OpenThemeData(window, L"SCROLLBAR"));
    if (theme)
    {
        ThemeApi::DrawThemeBackground(theme.get(), dc, kSizeBoxPart, kSizeBoxBottomRightState, &rect, &rect);
        return;
    }
    RECT box = rect;
    ::DrawFrameControl(dc, &box, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

const MessageMapEntry CResizeDlg::kMessageEntries[] = {
    MessageEntry(WM_ERASEBKGND, &crack::EraseBkgnd<&CResizeDlg::OnEraseBkgnd>),
    MessageEntry(WM_NCHITTEST, &crack::NcHitTest<&CResizeDlg::OnNcHitTest>),
    MessageEntry(WM_SIZE, &crack::Size<&CResizeDlg::OnSize>),
    MessageEntry(WM_GETMINMAXINFO, &crack::GetMinMaxInfo<&CResizeDlg::OnGetMinMaxInfo>),
};

const MessageMap CResizeDlg::kMessageMap = {&CDialog::kMessageMap, kMessageEntries, std::size(kMessageEntries)};

CResizeDlg::CResizeDlg(UINT templateId, CWnd* parent) noexcept
    : CDialog(templateId, parent), m_trackingSizes(DefaultTrackingSizes())
{
}

CResizeDlg::CResizeDlg() noexcept : m_trackingSizes(DefaultTrackingSizes()) {}

RECT CResizeDlg::GetSizeGripRect(const RECT& rect) const noexcept
{
    RECT base = rect;
    // An empty rectangle stands for the current client area; OnSize passes a recorded one to reach
    // the grip's earlier place.
    if (IsEmptyRect(base))
        GetClientRect(&base);
    // With scroll bar metrics of 17 pixels, a client area of 300 by 200 gives 283, 183, 300, 200.
    return {base.right - ::GetSystemMetrics(SM_CXVSCROLL), base.bottom - ::GetSystemMetrics(SM_CYHSCROLL),
            base.right, base.bottom};
}

bool CResizeDlg::IsResizable() const noexcept
{
    const DWORD style = GetStyle();
    return (style & WS_THICKFRAME) != 0 && (style & (WS_CHILD | WS_MAXIMIZE)) == 0;
}

BOOL CResizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_gripShown = IsResizable();
    GetClientRect(&m_gripClientRect);
    m_anchors.Bind(m_hWnd);
    return TRUE;
}

BOOL CResizeDlg::OnEraseBkgnd(HDC dc)
{
    // The background has to come first, or it would paint over the grip.
    Default();
    if (IsResizable())
        DrawSizeGrip(m_hWnd, dc, GetSizeGripRect(RECT{}));
    return TRUE;
}

LRESULT CResizeDlg::OnNcHitTest(POINT screenPoint)
{
    if (IsResizable())
    {
        POINT point = screenPoint;
        ScreenToClient(&point);
        // Reporting the grip as the bottom right border lets Windows do the sizing itself.
        const RECT grip = GetSizeGripRect(RECT{});
        if (::PtInRect(&grip, point))
            return HTBOTTOMRIGHT;
    }
    return Default();
}

void CResizeDlg::OnSize(UINT type, int width, int height)
{
    Default();
    // Minimizing leaves the layout and the recorded grip as they were.
    if (type != SIZE_RESTORED && type != SIZE_MAXIMIZED)
        return;
    m_anchors.Relayout(true);
    if (m_gripShown)
    {
        // m_gripClientRect still holds the previous size here. Updated any earlier, it would leave
        // the old grip's area without a repaint.
        const RECT oldGrip = GetSizeGripRect(m_gripClientRect);
        InvalidateRect(&oldGrip, TRUE);
    }
    m_gripShown = IsResizable();
    m_gripClientRect = {0, 0, width, height};
    if (m_gripShown)
    {
        const RECT newGrip = GetSizeGripRect(m_gripClientRect);
        InvalidateRect(&newGrip, TRUE);
    }
}

void CResizeDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // Default runs first so that the limits kept here win; the maximized size and position stay as
    // it left them.
    Default();
    info->ptMinTrackSize = m_trackingSizes.ptMinTrackSize;
    info->ptMaxTrackSize = m_trackingSizes.ptMaxTrackSize;
}

} // namespace jvtlib
