/*
 * Replaces a control's classic border with one drawn from the visual style. Attach subclasses the
 * window and UpdateTheme then strips the border style bits while a theme handle is open, or puts
 * them back when there is none. With a theme, WM_NCCALCSIZE reserves the border's space and
 * records its widths, and WM_NCPAINT draws into exactly that space. Focus and hover messages only
 * trigger a repaint, for which CurrentState picks the look.
 */
#include <jvtlib/ui/ThemedBorderHelper.h>

#include <jvtlib/ui/Dpi.h>

#include <mfc/Subclass.h>

#include <cmath>

namespace jvtlib
{
namespace
{
constexpr int kBorderSizeProperty = 2403;  // TMT_BORDERSIZE
constexpr DWORD kBorderStyles = WS_BORDER;
constexpr DWORD kBorderExStyles = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;

bool HasBorderStyle(DWORD style, DWORD exStyle) noexcept
{
    return (style & kBorderStyles) != 0 || (exStyle & kBorderExStyles) != 0;
}

DWORD GetStyle(HWND window, int which) noexcept
{
    return static_cast<DWORD>(::GetWindowLongW(window, which));
}

void SetStyle(HWND window, int which, DWORD value) noexcept
{
    ::SetWindowLongW(window, which, static_cast<LONG>(value));
}
} // namespace

// A focused or hot state of 0 means the control has no such look: the matching messages cause no
// redraw, and CurrentState uses the normal state instead.
CThemedBorderHelper::CThemedBorderHelper(const wchar_t* themeClass, int part, int normalState, int disabledState,
                                         int focusedState, int hotState)
    : m_themeClass(themeClass != nullptr ? themeClass : L""),
      m_part(part),
      m_normalState(normalState),
      m_disabledState(disabledState),
      m_focusedState(focusedState),
      m_hotState(hotState)
{
}

bool CThemedBorderHelper::Attach(HWND window)
{
    if (!::IsWindow(window) || !WndSubClass::Attach(window))
        return false;
    // Set only once subclassing has succeeded; until then OnMessage passes everything on. The
    // saved values are cleared so that a previous window's border is not restored on this one.
    m_control = window;
    m_hadBorder = false;
    m_savedStyle = 0;
    m_savedExStyle = 0;
    UpdateTheme();
    return true;
}

bool CThemedBorderHelper::Detach()
{
    // The subclass goes first, so no paint message can arrive while the theme handle is being
    // closed.
    const bool detached = WndSubClass::Detach();
    m_theme.reset();
    m_control = nullptr;
    return detached;
}

void CThemedBorderHelper::UpdateTheme()
{
    // Changing the styles below sends WM_STYLECHANGED, which would come back here.
    if (m_control == nullptr || m_updating)
        return;
    m_updating = true;
    m_themeActive = ThemeApi::IsThemeActive();
    // A handle opened under the previous theme must not be kept, so it is closed here and opened
    // again below if still wanted.
    m_theme.reset();

    const DWORD style = GetStyle(m_control, GWL_STYLE);
    const DWORD exStyle = GetStyle(m_control, GWL_EXSTYLE);
    const bool borderNow = HasBorderStyle(style, exStyle);
    // Saved only while the bits are present. Once the border has been stripped, the current styles
    // no longer show that there was one, and m_hadBorder keeps that fact.
    if (borderNow)
    {
        m_savedStyle = style;
        m_savedExStyle = exStyle;
        m_hadBorder = true;
    }
    if (m_themeActive && m_hadBorder)
        m_theme.reset(ThemeApi::OpenThemeData(m_control, m_themeClass.c_str()));

    // For a control with WS_EX_CLIENTEDGE, the first themed pass saves and clears that bit. If
    // themes are then switched off, the next pass finds no theme and no border but m_hadBorder
    // set, and ORs the bit back in.
    if (m_theme && borderNow)
    {
        // The object draws the border from now on.
        SetStyle(m_control, GWL_STYLE, style & ~kBorderStyles);
        SetStyle(m_control, GWL_EXSTYLE, exStyle & ~kBorderExStyles);
    }
    else if (!m_theme && !borderNow && m_hadBorder)
    {
        // Only the border bits come back: the rest of the saved words may be stale.
        SetStyle(m_control, GWL_STYLE, style | (m_savedStyle & kBorderStyles));
        SetStyle(m_control, GWL_EXSTYLE, exStyle | (m_savedExStyle & kBorderExStyles));
    }
    ::SetWindowPos(m_control, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // SWP_FRAMECHANGED has just made the window recalculate its frame through WM_NCCALCSIZE, so
    // m_borderWidths is current when this repaint uses it.
    RedrawFrame();
    m_updating = false;
}

void CThemedBorderHelper::RedrawFrame() const noexcept
{
    ::RedrawWindow(m_control, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

// Returning true means the message is finished and *result is the answer; false lets SubclassProc
// pass it down the chain.
bool CThemedBorderHelper::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    if (m_control == nullptr)
        return false;
    switch (message)
    {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (IsThemed() && m_focusedState != 0)
            RedrawFrame();
        return false;
    case WM_STYLECHANGED:
    case WM_THEMECHANGED:
        UpdateTheme();
        return false;
    case WM_NCCALCSIZE:
        // The default handling runs first, so the themed inset is taken from what remains after
        // scroll bars and other standard parts. Returning true afterwards keeps it from running
        // twice.
        AfxDefSubclassProc(window, message, wParam, lParam);
        if (IsThemed())
            CalcNonClientSize(wParam, lParam);
        return true;
    case WM_NCPAINT:
        AfxDefSubclassProc(window, message, wParam, lParam);
        if (IsThemed())
            PaintBorder();
        return true;
    case WM_MOUSEMOVE:
        // Entering is signalled by a posted WM_MOUSEHOVER. Several moves may post it before the
        // first is handled; the m_hot test there makes the extra ones harmless.
        if (IsThemed() && m_hotState != 0 && !m_hot)
            ::PostMessageW(window, WM_MOUSEHOVER, wParam, lParam);
        return false;
    case WM_MOUSEHOVER:
        if (IsThemed() && m_hotState != 0 && !m_hot)
        {
            m_hot = true;
            RedrawFrame();
            // A TME_LEAVE request yields one WM_MOUSELEAVE, so it is made anew each time the
            // control turns hot.
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
            ::TrackMouseEvent(&track);
        }
        return false;
    case WM_MOUSELEAVE:
        if (IsThemed() && m_hotState != 0 && m_hot)
        {
            m_hot = false;
            RedrawFrame();
        }
        return false;
    default:
        return false;
    }
}

void CThemedBorderHelper::CalcNonClientSize(WPARAM wParam, LPARAM lParam)
{
    // With wParam TRUE the first rectangle of NCCALCSIZE_PARAMS is the one to shrink.
    RECT* rect = wParam != FALSE ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(lParam);
    const RECT old = *rect;
    int borderSize = 0;
    if (FAILED(ThemeApi::GetThemeInt(m_theme.get(), m_part, m_normalState, kBorderSizeProperty, &borderSize)))
        borderSize = 0;
    // With a theme border of 1 and a scaled pixel of 1 the inset is 2: a 100 pixel wide rectangle
    // becomes 96, and all four recorded widths are 2.
    const int inset = borderSize + ScaleToDpi(1, GetWindowDpi(m_control));
    ::InflateRect(rect, -inset, -inset);
    m_borderWidths = {rect->left - old.left, rect->top - old.top, old.right - rect->right, old.bottom - rect->bottom};
}

// Disabled wins over focused, and focused over hot. A focused control whose focused state is 0
// shows the normal state, even under the mouse.
int CThemedBorderHelper::CurrentState() const noexcept
{
    int state = m_normalState;
    if (!::IsWindowEnabled(m_control))
        state = m_disabledState;
    else if (::GetFocus() == m_control)
        state = m_focusedState;
    else if (m_hot)
        state = m_hotState;
    return state != 0 ? state : m_normalState;
}

void CThemedBorderHelper::PaintBorder() const
{
    HDC dc = ::GetWindowDC(m_control);
    if (dc == nullptr)
        return;
    // A window DC has its origin at the window's top left corner, so the screen rectangle is
    // shifted to start at 0,0.
    RECT rect{};
    ::GetWindowRect(m_control, &rect);
    ::OffsetRect(&rect, -rect.left, -rect.top);
    // Only the border: the client area is the control's own.
    ::ExcludeClipRect(dc, rect.left + m_borderWidths.left, rect.top + m_borderWidths.top,
                      rect.right - m_borderWidths.right, rect.bottom - m_borderWidths.bottom);
    if (ThemeApi::IsThemeBackgroundPartiallyTransparent(m_theme.get(), m_part, m_normalState))
        ThemeApi::DrawThemeParentBackground(m_control, dc, &rect);
    ThemeApi::DrawThemeBackground(m_theme.get(), dc, m_part, CurrentState(), &rect, nullptr);
    ::ReleaseDC(m_control, dc);
}

} // namespace jvtlib
