/*
 * Shows a modal message box whose text sits in a rich edit control, with an optional icon and a
 * row of buttons. The constructor builds an empty dialog template, and OnInitDialog creates the
 * controls, measures the text, has LayoutBigMessageBox compute the places and then sizes the
 * window. Measuring runs through a notification: the body reports its wanted rectangle to
 * OnRequestResize, and MeasureText reads it from the shared member. Buttons and the link handler
 * are set before the box opens, and OnCommand ends it with the id of the chosen button.
 */
#include <jvtlib/ui/BigMessageBox.h>

#include <jvtlib/ui/Dpi.h>
#include <jvtlib/ui/RtfText.h>
#include <jvtlib/ui/WindowFlash.h>

#include <mfc/WinApp.h>

#include <algorithm>
#include <climits>
#include <iterator>

namespace jvtlib
{
namespace
{
// The box's template: the builder's default style resizable, clipping its children.
constexpr DWORD kTemplateStyle = DialogTemplateBuilder::kDefaultStyle | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME;
// Dialog units, and only a starting size: SizeAndCentre sets the real one once the text is
// measured.
constexpr RECT kTemplateRect = {0, 0, 400, 300};
constexpr DWORD kBodyStyle = WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE;
constexpr DWORD kIconStyle = WS_CHILD | WS_VISIBLE | SS_ICON;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// EM_SETTARGETDEVICE line widths: 1 does not wrap, 0 wraps at the control's width.
constexpr long kNoWrap = 1;
constexpr long kWrapAtWidth = 0;
constexpr WPARAM kCopyKey = 'C';

// A null name means no icon: CreateIcon then makes no control and the layout reserves no column
// for it.
const wchar_t* StandardIconName(BigMessageBoxIcon icon) noexcept
{
    switch (icon)
    {
    case BigMessageBoxIcon::Information: return IDI_ASTERISK;
    case BigMessageBoxIcon::Warning: return IDI_EXCLAMATION;
    case BigMessageBoxIcon::Error: return IDI_HAND;
    case BigMessageBoxIcon::Question: return IDI_QUESTION;
    default: return nullptr;
    }
}

std::wstring TextOrEmpty(const wchar_t* text)
{
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// A device context of the box with the box's font selected, for measuring labels.
class MeasuringDc
{
public:
    explicit MeasuringDc(HWND window) : m_window(window), m_dc(::GetDC(window))
    {
        if (m_dc != nullptr)
            m_oldFont = ::SelectObject(m_dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    }
    // The old font goes back in before the DC is released, so the box's font is not left selected
    // in it.
    ~MeasuringDc()
    {
        if (m_dc == nullptr)
            return;
        ::SelectObject(m_dc, m_oldFont);
        ::ReleaseDC(m_window, m_dc);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;

    // DT_CALCRECT fills the rectangle without drawing. Without a DC the width is 0 and the button
    // falls back to its minimum width.
    int LabelWidth(const CString& label) const
    {
        RECT rect{};
        if (m_dc != nullptr)
            ::DrawTextW(m_dc, label.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE);
        return rect.right - rect.left;
    }

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_oldFont = nullptr;
};

// The largest client area whose window (with a sizing frame) fits the work area.
SIZE MaxClientSize(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Without monitor data there is no limit, and the layout never has to shrink anything.
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return {LONG_MAX, LONG_MAX};
    // Adjusting an empty rectangle leaves just the frame. If that is 16 by 39, a work area of 1920
    // by 1040 leaves a client area of 1904 by 1001.
    RECT frame{};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)) | WS_THICKFRAME, FALSE,
                         static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)));
    const RECT& work = monitor.rcWork;
    return {(work.right - work.left) - (frame.right - frame.left), (work.bottom - work.top) - (frame.bottom - frame.top)};
}

} // namespace

// Messages are matched to handlers here, and kMessageMap links on to CVistaDialog's map. The two
// body notifications serve different phases: EN_REQUESTRESIZE while measuring, EN_LINK once the
// box is in use.
const MessageMapEntry CBigMessageBox::kMessageEntries[] = {
    AnyCommandEntry(&crack::AnyCommand<&CBigMessageBox::OnCommand>),
    MessageEntry(WM_SIZE, &crack::Size<&CBigMessageBox::OnSize>),
    NotifyEntry(kBigMessageBoxBodyId, EN_REQUESTRESIZE, &crack::Notify<&CBigMessageBox::OnRequestResize>),
    NotifyEntry(kBigMessageBoxBodyId, EN_LINK, &crack::Notify<&CBigMessageBox::OnLinkNotify>),
    MessageEntry(WM_GETMINMAXINFO, &crack::GetMinMaxInfo<&CBigMessageBox::OnGetMinMaxInfo>),
    MessageEntry(WM_THEMECHANGED, &crack::NoArguments<&CBigMessageBox::OnThemeChanged>),
    MessageEntry(WM_WINDOWPOSCHANGED, &crack::WindowPosChanged<&CBigMessageBox::OnWindowPosChanged>),
    MessageEntry(WM_BIGMSGBOX_SHOWN, &crack::Message<&CBigMessageBox::OnShown>),
};

const MessageMap CBigMessageBox::kMessageMap = {&CVistaDialog::kMessageMap, kMessageEntries,
                                                std::size(kMessageEntries)};

// Null texts become empty ones, and all three are copied, so the caller's strings need not outlive
// the call. The template lives in a member because InitModalIndirect is handed a pointer into it.
CBigMessageBox::CBigMessageBox(CWnd* parent, const wchar_t* caption, const wchar_t* headline, const wchar_t* text,
                               BigMessageBoxIcon icon, BigMessageBoxFlags flags)
    : m_caption(TextOrEmpty(caption)),
      m_headline(TextOrEmpty(headline)),
      m_text(TextOrEmpty(text)),
      m_icon(icon),
      m_flags(flags)
{
    DialogTemplateBuilder builder;
    builder.style = kTemplateStyle;
    builder.exStyle = HasFlag(BigMessageBoxFlags::AppWindow) ? WS_EX_APPWINDOW : 0;
    builder.rect = kTemplateRect;
    builder.Build(m_template);
    InitModalIndirect(m_template.GetTemplate(), parent);
}

// Has to be called before the box opens, because OnInitDialog turns the list into windows once.
// The order of the calls is the order from left to right; the width stays 0 until CreateButtons
// fills it in.
void CBigMessageBox::AddButton(int id, const CString& label, bool isDefault)
{
    m_buttons.push_back({id, isDefault, label, 0});
}

void CBigMessageBox::SetLinkHandler(LinkHandler handler)
{
    m_linkHandler = std::move(handler);
}

// The order of the steps matters: metrics before any control, icon and body before measuring, the
// layout before the buttons, and the frame style before the final size.
BOOL CBigMessageBox::OnInitDialog()
{
    CVistaDialog::OnInitDialog();
    m_metrics = GetBigMessageBoxMetrics(GetWindowDpi(m_hWnd));
    SetWindowText(m_caption.empty() ? CString(AfxGetAppName()) : m_caption);

    CreateIcon();
    // Not marked as default, but CreateButtons takes the first button when none is marked.
    if (m_buttons.empty())
        AddButton(IDOK, L"OK", false);
    CreateBody();
    // The text has to be in the body before MeasureText runs, or there is nothing to measure.
    SetRichEditRtf(m_body, BuildMessageBoxRtf(m_headline, m_text), false);
    m_layout = LayoutBigMessageBox(m_metrics, GatherLayoutInput(MeasureText()));
    // The separator line, the buttons and a margin above and below them.
    SetFooterHeight(m_layout.footerHeight);

    if (m_iconControl.m_hWnd != nullptr)
        m_iconControl.SetWindowPos(nullptr, m_metrics.horizontalMargin, m_metrics.verticalMargin, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_body.MoveWindow(m_layout.body);
    CreateButtons();
    if (!m_layout.resizable)
        ApplyFixedFrame();
    // A label has no scroll bar to use: text that scrolls stays a scrollable body.
    if (!m_layout.textScrolls)
    {
        m_body.SetLabelMode(true);
        m_body.ShowScrollBar(SB_VERT, FALSE);
    }
    // Comes after ApplyFixedFrame so that the window size is worked out for the frame the box
    // really has.
    SizeAndCentre();

    if (m_layout.resizable)
    {
        // Repainted rather than copied: Wine moves the controls of one batch one after the
        // other, so a button would take the bits the grown body had drawn over its old place.
        m_anchors.Bind(m_hWnd);
        // Bind has just taken the client area as its baseline, so this must follow SizeAndCentre.
        // The body grows with the window, while the buttons keep their size and their distance to
        // the lower right corner.
        m_anchors.AddAnchor(m_body.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom | AnchorNoCopyBits);
        for (const auto& button : m_buttonWindows)
            m_anchors.AddAnchor(button->m_hWnd, AnchorRight | AnchorBottom | AnchorNoCopyBits);
    }
    // Removes the close command from the system menu; OnCommand ignores IDCANCEL as well, which
    // covers the Escape key.
    if (HasFlag(BigMessageBoxFlags::NoClose))
        ::DeleteMenu(GetSystemMenu(FALSE), SC_CLOSE, MF_BYCOMMAND);
    if (HasFlag(BigMessageBoxFlags::TopMost))
        SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_body.SetScrollPos(POINT{0, 0});
    // Replaces the ENM_REQUESTRESIZE mask left by MeasureText: from here on the body reports links
    // and no longer asks for a size.
    m_body.SetEventMask(ENM_LINK);
    return FALSE;  // the focus is on the default button
}

// If the image or the control cannot be made, m_iconControl has no window, and GatherLayoutInput
// reports a box without an icon.
void CBigMessageBox::CreateIcon()
{
    const wchar_t* name = StandardIconName(m_icon);
    if (name == nullptr || !m_iconImage.Load(nullptr, name, m_metrics.iconWidth, m_metrics.iconHeight))
        return;
    const RECT rect = {0, 0, m_metrics.iconWidth, m_metrics.iconHeight};
    if (m_iconControl.Create(L"STATIC", L"", kIconStyle, rect, this, kBigMessageBoxIconId))
        m_iconControl.SetIcon(m_iconImage.Get());
}

void CBigMessageBox::CreateBody()
{
    // The width matters before the layout exists, because MeasureText wraps long text at the
    // control's width. OnInitDialog moves the body to its final place later.
    const RECT rect = {0, 0, m_metrics.maxTextWidth, m_metrics.maxTextHeight};
    if (!m_body.Create(kBodyStyle, rect, this, kBigMessageBoxBodyId))
        return;
    m_body.SetFont(GetFont(), FALSE);
    m_body.SetBackgroundColor(FALSE, GetContentColor());
    m_body.SetAutoURLDetect(HasFlag(BigMessageBoxFlags::NoAutoUrlDetect) ? FALSE : TRUE);
    m_body.SetSelectOnFocus(false);
    m_body.LimitText(m_textLimit);
    m_body.SetMargins(EC_RIGHTMARGIN, 0, m_metrics.horizontalMargin);
}

SIZE CBigMessageBox::MeasureText()
{
    // Wine's requested rectangle leaves the right margin out; with it counted here a line
    // never wraps for want of the margin (on Windows the box is a margin wider at most).
    const auto widthOf = [this](const RECT& rect) { return rect.right - rect.left + m_metrics.horizontalMargin; };
    // Unwrapped first; a text wider than the maximum is measured again, wrapped there.
    m_body.SetTargetDevice(nullptr, kNoWrap);
    // Without this mask the control sends no EN_REQUESTRESIZE, and m_requestedBodyRect would keep
    // its old value.
    m_body.SetEventMask(ENM_REQUESTRESIZE);
    // The notification arrives during this call, so OnRequestResize has stored the rectangle by
    // the next line.
    m_body.RequestResize();
    RECT rect = m_requestedBodyRect;
    m_body.SetTargetDevice(nullptr, kWrapAtWidth);
    // With a margin of 12 and a maximum of 600, a text 580 wide counts as 592 and is kept; one of
    // 595 counts as 607 and is measured again, wrapped.
    if (widthOf(rect) > m_metrics.maxTextWidth)
    {
        m_body.RequestResize();
        rect = m_requestedBodyRect;
    }
    return {std::min<LONG>(widthOf(rect), m_metrics.maxTextWidth), rect.bottom - rect.top};
}

// Needs the icon control to exist already if there is to be one. The label widths follow the order
// of m_buttons, and CreateButtons relies on this when it pairs buttons and rectangles by index.
BigMessageBoxLayoutInput CBigMessageBox::GatherLayoutInput(SIZE text)
{
    BigMessageBoxLayoutInput input;
    input.text = text;
    const MeasuringDc dc(m_hWnd);
    for (BigMessageBoxButton& button : m_buttons)
        input.labelWidths.push_back(dc.LabelWidth(button.label));
    input.hasIcon = m_iconControl.m_hWnd != nullptr;
    input.fixedSize = HasFlag(BigMessageBoxFlags::FixedSize);
    input.separatorThickness = ScaleToDpi(1, GetWindowDpi(m_hWnd));
    input.scrollBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    input.maxClient = MaxClientSize(m_hWnd);
    return input;
}

void CBigMessageBox::CreateButtons()
{
    // With no button marked the first is the default; with several marked the last one wins.
    std::size_t defaultIndex = 0;
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
    {
        if (m_buttons[index].isDefault)
            defaultIndex = index;
    }
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
    {
        BigMessageBoxButton& button = m_buttons[index];
        const RECT& rect = m_layout.buttons[index];
        button.width = rect.right - rect.left;
        auto window = std::make_unique<CButton>();
        const DWORD style = kButtonStyle | (index == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // A button that cannot be created is skipped, so m_buttonWindows may be shorter than
        // m_buttons and the two must not be paired by index.
        if (!window->Create(L"BUTTON", button.label.c_str(), style, rect, this, static_cast<UINT>(button.id)))
            continue;
        window->SetFont(GetFont(), FALSE);
        m_buttonWindows.push_back(std::move(window));
    }
    if (defaultIndex < m_buttons.size())
    {
        SetDefID(static_cast<UINT>(m_buttons[defaultIndex].id));
        // Moves the focus itself, which is why OnInitDialog returns FALSE: TRUE would let the
        // dialog manager set it to the first control.
        GotoDlgCtrl(GetDlgItem(m_buttons[defaultIndex].id));
    }
}

void CBigMessageBox::ApplyFixedFrame()
{
    ModifyStyle(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0);
    // Windows caches the frame, so a changed frame style takes effect only after SWP_FRAMECHANGED.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HMENU menu = GetSystemMenu(FALSE);
    // The system menu would otherwise still offer commands that no longer fit a fixed frame.
    for (const UINT command : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, SC_SIZE})
        ::DeleteMenu(menu, command, MF_BYCOMMAND);
}

void CBigMessageBox::SizeAndCentre()
{
    RECT window = {0, 0, m_layout.client.cx, m_layout.client.cy};
    CalcWindowRect(&window);
    // The opening size doubles as the smallest one. It is stored before SetWindowPos because a
    // size change can ask OnGetMinMaxInfo for the limit.
    m_minimumWindowSize = {window.right - window.left, window.bottom - window.top};
    SetWindowPos(nullptr, 0, 0, m_minimumWindowSize.cx, m_minimumWindowSize.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
}

BOOL CBigMessageBox::OnCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    // A button click has notification code 0; other codes are left unhandled.
    if (HIWORD(wParam) != 0)
        return FALSE;
    const int id = LOWORD(wParam);
    // Escape and the close box arrive as IDCANCEL too. With NoClose the command is reported as
    // handled but the box stays open.
    if (id == IDCANCEL)
    {
        if (!HasFlag(BigMessageBoxFlags::NoClose))
            EndDialog(IDCANCEL);
        return TRUE;
    }
    if (id == IDOK)
    {
        // Enter without a default id: the focused button, else the first one.
        int result = m_buttons.empty() ? IDOK : m_buttons.front().id;
        // With Yes (6) and No (7), focus on No returns 7, and focus in the body returns 6.
        const HWND focus = ::GetFocus();
        for (const auto& button : m_buttonWindows)
        {
            if (button->m_hWnd == focus)
                result = button->GetDlgCtrlID();
        }
        EndDialog(result);
        return TRUE;
    }
    EndDialog(id);
    return TRUE;
}

// Makes Ctrl+C copy the whole text when nothing is selected and the body would not handle the key
// itself: in label mode, or with the focus elsewhere. Other messages, and Ctrl+C with a selection,
// go on to the base class.
BOOL CBigMessageBox::PreTranslateMessage(MSG* message)
{
    const bool copyKey = message->message == WM_KEYDOWN && message->wParam == kCopyKey &&
                         ::GetKeyState(VK_CONTROL) < 0;
    if (copyKey && m_body.m_hWnd != nullptr && (m_body.IsLabelMode() || ::GetFocus() != m_body.m_hWnd))
    {
        CHARRANGE saved{};
        m_body.GetSel(saved);
        if (saved.cpMin == saved.cpMax)
        {
            // 0 to -1 selects everything. Copy works on the selection, so the saved one is put
            // back afterwards.
            CHARRANGE all = {0, -1};
            m_body.SetSel(all);
            m_body.Copy();
            m_body.SetSel(saved);
            return TRUE;
        }
    }
    return CVistaDialog::PreTranslateMessage(message);
}

void CBigMessageBox::OnSize(UINT type, int width, int height)
{
    CVistaDialog::OnSize(type, width, height);
    // The right margin is set again after a size change. WM_SIZE can also arrive before CreateBody
    // has run, hence the window check.
    if ((type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && m_body.m_hWnd != nullptr)
        m_body.SetMargins(EC_RIGHTMARGIN, 0, m_metrics.horizontalMargin);
}

void CBigMessageBox::OnRequestResize(NMHDR* header, LRESULT* result)
{
    // Only stores the rectangle for MeasureText, which is waiting inside RequestResize; the
    // control is not resized here.
    m_requestedBodyRect = reinterpret_cast<REQRESIZE*>(header)->rc;
    *result = 0;
}

void CBigMessageBox::OnLinkNotify(NMHDR* header, LRESULT* result)
{
    OnLinkClicked(this, m_body, reinterpret_cast<ENLINK*>(header), result, m_linkHandler);
}

void CBigMessageBox::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The base class runs first, so its minimum is the one that gets replaced.
    CResizeDlg::OnGetMinMaxInfo(info);
    // Never smaller than it opened.
    info->ptMinTrackSize = {m_minimumWindowSize.cx, m_minimumWindowSize.cy};
}

LRESULT CBigMessageBox::OnThemeChanged()
{
    CVistaDialog::OnThemeChanged();
    if (m_body.m_hWnd != nullptr)
    {
        // The body holds the colour it was given in CreateBody, so a new theme needs it set again
        // before repainting.
        m_body.SetBackgroundColor(FALSE, GetContentColor());
        m_body.Invalidate(TRUE);
    }
    if (m_iconControl.m_hWnd != nullptr)
        m_iconControl.Invalidate(TRUE);
    return 0;
}

void CBigMessageBox::OnWindowPosChanged(WINDOWPOS* position)
{
    // m_shown lets the first showing through only; hiding and showing the box again posts nothing
    // more.
    if (!m_shown && (position->flags & SWP_SHOWWINDOW) != 0)
    {
        m_shown = true;
        // Posted rather than sent, so OnShown runs from the message queue after the handling of
        // this position change is over.
        PostMessage(WM_BIGMSGBOX_SHOWN);
    }
}

LRESULT CBigMessageBox::OnShown(WPARAM, LPARAM)
{
    if (HasFlag(BigMessageBoxFlags::FlashOwner))
        FlashOwnerWindow(m_hWnd, FLASHW_ALL, 0, 0);
    return 0;
}

} // namespace jvtlib
