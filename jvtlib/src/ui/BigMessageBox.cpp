#include <jvtlib/ui/BigMessageBox.h>

#include <jvtlib/localization/IStringResources.h>
#include <jvtlib/ui/Dpi.h>
#include <jvtlib/ui/RtfText.h>
#include <jvtlib/ui/WindowFlash.h>

#include <mfc/WinApp.h>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace jvtlib
{
namespace
{
// The box's template: the builder's default style resizable, clipping its children.
constexpr DWORD kTemplateStyle = DialogTemplateBuilder::kDefaultStyle | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME;
constexpr RECT kTemplateRect = {0, 0, 400, 300};
constexpr DWORD kBodyStyle = WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE;
constexpr DWORD kIconStyle = WS_CHILD | WS_VISIBLE | SS_ICON;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// EM_SETTARGETDEVICE line widths: 1 does not wrap, 0 wraps at the control's width.
constexpr long kNoWrap = 1;
constexpr long kWrapAtWidth = 0;
constexpr WPARAM kCopyKey = 'C';

BigMessageBoxMetrics ScaleMetrics(int dpi) noexcept
{
    BigMessageBoxMetrics metrics;
    metrics.horizontalMargin = ScaleToDpi(12, dpi);
    metrics.verticalMargin = ScaleToDpi(12, dpi);
    metrics.minButtonWidth = ScaleToDpi(90, dpi);
    metrics.buttonHeight = ScaleToDpi(26, dpi);
    metrics.buttonGap = ScaleToDpi(8, dpi);
    metrics.labelSpacing = ScaleToDpi(8, dpi);
    metrics.minWidth = ScaleToDpi(270, dpi);
    metrics.minTextHeight = ScaleToDpi(60, dpi);
    metrics.maxTextWidth = ScaleToDpi(600, dpi);
    metrics.maxTextHeight = ScaleToDpi(360, dpi);
    metrics.iconWidth = ScaleToDpi(32, dpi);
    metrics.iconHeight = ScaleToDpi(32, dpi);
    return metrics;
}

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

const wchar_t* GetApplicationName() noexcept
{
    const CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : L"";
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
    ~MeasuringDc()
    {
        if (m_dc == nullptr)
            return;
        ::SelectObject(m_dc, m_oldFont);
        ::ReleaseDC(m_window, m_dc);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;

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
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return {LONG_MAX, LONG_MAX};
    RECT frame{};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)) | WS_THICKFRAME, FALSE,
                         static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)));
    const RECT& work = monitor.rcWork;
    return {(work.right - work.left) - (frame.right - frame.left), (work.bottom - work.top) - (frame.bottom - frame.top)};
}

struct ButtonKey
{
    int id;
    const wchar_t* key;
};
// Abort shows the "Cancel" text, Try Again "Retry" and Continue "Ignore"; the ids stay.
constexpr ButtonKey kButtonKeys[] = {
    {IDOK, L"OK"},         {IDCANCEL, L"Cancel"}, {IDABORT, L"Cancel"},    {IDRETRY, L"Retry"}, {IDTRYAGAIN, L"Retry"},
    {IDIGNORE, L"Ignore"}, {IDCONTINUE, L"Ignore"}, {IDYES, L"Yes"}, {IDNO, L"No"},
};

CString ButtonLabel(const IStringResources* strings, int id)
{
    for (const ButtonKey& entry : kButtonKeys)
    {
        if (entry.id != id)
            continue;
        const std::wstring text = strings != nullptr ? strings->GetString(entry.key) : std::wstring();
        return text.empty() ? CString(entry.key) : CString(text);
    }
    return CString();
}

std::vector<int> ButtonIdsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
    }
}

BigMessageBoxIcon IconOf(UINT type) noexcept
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONHAND: return BigMessageBoxIcon::Error;
    case MB_ICONQUESTION: return BigMessageBoxIcon::Question;
    case MB_ICONEXCLAMATION: return BigMessageBoxIcon::Warning;
    case MB_ICONASTERISK: return BigMessageBoxIcon::Information;
    default: return BigMessageBoxIcon::None;
    }
}
} // namespace

BigMessageBoxMetrics GetBigMessageBoxMetrics(int dpi) noexcept
{
    return ScaleMetrics(dpi);
}

BigMessageBoxLayout LayoutBigMessageBox(const BigMessageBoxMetrics& m, const BigMessageBoxLayoutInput& input)
{
    BigMessageBoxLayout layout;
    LONG textWidth = input.text.cx;
    LONG textHeight = input.text.cy;
    if (textHeight > m.maxTextHeight)
    {
        // Room for the scroll bar; a fixed-size box shows the whole height instead.
        textWidth += input.scrollBarWidth;
        if (!input.fixedSize)
        {
            textHeight = m.maxTextHeight;
            layout.resizable = true;
            layout.textScrolls = true;
        }
    }
    textHeight = std::max<LONG>(textHeight, m.minTextHeight);

    std::vector<int> buttonWidths;
    for (const int label : input.labelWidths)
        buttonWidths.push_back(std::max(label + 2 * m.labelSpacing, m.minButtonWidth));
    const int buttonsTotal = std::accumulate(buttonWidths.begin(), buttonWidths.end(), 0) +
                             static_cast<int>(buttonWidths.empty() ? 0 : buttonWidths.size() - 1) * m.buttonGap;

    int iconColumn = 0;
    if (input.hasIcon)
    {
        iconColumn = m.iconWidth + m.horizontalMargin;
        textHeight = std::max<LONG>(textHeight, m.iconHeight);
    }

    layout.footerHeight = input.separatorThickness + m.buttonHeight + 2 * m.verticalMargin;
    LONG width = m.horizontalMargin + iconColumn + textWidth;
    LONG height = 2 * m.verticalMargin + textHeight + layout.footerHeight;
    const LONG required = std::max(buttonsTotal + 2 * m.horizontalMargin, m.minWidth);
    if (width < required)
    {
        textWidth += required - width;
        width = required;
    }

    // Never past the work area: the text scrolls instead.
    if (height > input.maxClient.cy)
    {
        const LONG shown = std::max<LONG>(m.minTextHeight, textHeight - (height - input.maxClient.cy));
        if (shown < textHeight)
        {
            if (!layout.textScrolls && input.text.cy <= m.maxTextHeight)
            {
                textWidth += input.scrollBarWidth;
                width += input.scrollBarWidth;
            }
            height -= textHeight - shown;
            textHeight = shown;
            layout.textScrolls = true;
        }
    }
    if (width > input.maxClient.cx)
    {
        const LONG narrower = std::max<LONG>(0, textWidth - (width - input.maxClient.cx));
        width -= textWidth - narrower;
        textWidth = narrower;
        layout.textScrolls = true;  // the text wraps into more lines than measured
    }

    layout.client = {width, height};
    layout.body = {iconColumn + m.horizontalMargin, m.verticalMargin, iconColumn + m.horizontalMargin + textWidth,
                   m.verticalMargin + textHeight};
    LONG x = width - m.horizontalMargin - buttonsTotal;
    const LONG y = height - m.verticalMargin - m.buttonHeight;
    for (const int buttonWidth : buttonWidths)
    {
        layout.buttons.push_back({x, y, x + buttonWidth, y + m.buttonHeight});
        x += buttonWidth + m.buttonGap;
    }
    return layout;
}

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

void CBigMessageBox::AddButton(int id, const CString& label, bool isDefault)
{
    m_buttons.push_back({id, isDefault, label, 0});
}

void CBigMessageBox::SetLinkHandler(LinkHandler handler)
{
    m_linkHandler = std::move(handler);
}

BOOL CBigMessageBox::OnInitDialog()
{
    CVistaDialog::OnInitDialog();
    m_metrics = GetBigMessageBoxMetrics(GetWindowDpi(m_hWnd));
    SetWindowText(m_caption.empty() ? CString(GetApplicationName()) : m_caption);

    CreateIcon();
    if (m_buttons.empty())
        AddButton(IDOK, L"OK", false);
    CreateBody();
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
    SizeAndCentre();

    if (m_layout.resizable)
    {
        // Repainted rather than copied: Wine moves the controls of one batch one after the
        // other, so a button would take the bits the grown body had drawn over its old place.
        m_anchors.Bind(m_hWnd);
        m_anchors.AddAnchor(m_body.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom | AnchorNoCopyBits);
        for (const auto& button : m_buttonWindows)
            m_anchors.AddAnchor(button->m_hWnd, AnchorRight | AnchorBottom | AnchorNoCopyBits);
    }
    if (HasFlag(BigMessageBoxFlags::NoClose))
        ::DeleteMenu(GetSystemMenu(FALSE), SC_CLOSE, MF_BYCOMMAND);
    if (HasFlag(BigMessageBoxFlags::TopMost))
        SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_body.SetScrollPos(POINT{0, 0});
    m_body.SetEventMask(ENM_LINK);
    return FALSE;  // the focus is on the default button
}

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
    m_body.SetEventMask(ENM_REQUESTRESIZE);
    m_body.RequestResize();
    RECT rect = m_requestedBodyRect;
    m_body.SetTargetDevice(nullptr, kWrapAtWidth);
    if (widthOf(rect) > m_metrics.maxTextWidth)
    {
        m_body.RequestResize();
        rect = m_requestedBodyRect;
    }
    return {std::min<LONG>(widthOf(rect), m_metrics.maxTextWidth), rect.bottom - rect.top};
}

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
        if (!window->Create(L"BUTTON", button.label.c_str(), style, rect, this, static_cast<UINT>(button.id)))
            continue;
        window->SetFont(GetFont(), FALSE);
        m_buttonWindows.push_back(std::move(window));
    }
    if (defaultIndex < m_buttons.size())
    {
        SetDefID(static_cast<UINT>(m_buttons[defaultIndex].id));
        GotoDlgCtrl(GetDlgItem(m_buttons[defaultIndex].id));
    }
}

void CBigMessageBox::ApplyFixedFrame()
{
    ModifyStyle(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HMENU menu = GetSystemMenu(FALSE);
    for (const UINT command : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, SC_SIZE})
        ::DeleteMenu(menu, command, MF_BYCOMMAND);
}

void CBigMessageBox::SizeAndCentre()
{
    RECT window = {0, 0, m_layout.client.cx, m_layout.client.cy};
    CalcWindowRect(&window);
    m_minimumWindowSize = {window.right - window.left, window.bottom - window.top};
    SetWindowPos(nullptr, 0, 0, m_minimumWindowSize.cx, m_minimumWindowSize.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
}

BOOL CBigMessageBox::OnCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    if (HIWORD(wParam) != 0)
        return FALSE;
    const int id = LOWORD(wParam);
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
    if ((type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && m_body.m_hWnd != nullptr)
        m_body.SetMargins(EC_RIGHTMARGIN, 0, m_metrics.horizontalMargin);
}

void CBigMessageBox::OnRequestResize(NMHDR* header, LRESULT* result)
{
    m_requestedBodyRect = reinterpret_cast<REQRESIZE*>(header)->rc;
    *result = 0;
}

void CBigMessageBox::OnLinkNotify(NMHDR* header, LRESULT* result)
{
    OnLinkClicked(this, m_body, reinterpret_cast<ENLINK*>(header), result, m_linkHandler);
}

void CBigMessageBox::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CResizeDlg::OnGetMinMaxInfo(info);
    // Never smaller than it opened.
    info->ptMinTrackSize = {m_minimumWindowSize.cx, m_minimumWindowSize.cy};
}

LRESULT CBigMessageBox::OnThemeChanged()
{
    CVistaDialog::OnThemeChanged();
    if (m_body.m_hWnd != nullptr)
    {
        m_body.SetBackgroundColor(FALSE, GetContentColor());
        m_body.Invalidate(TRUE);
    }
    if (m_iconControl.m_hWnd != nullptr)
        m_iconControl.Invalidate(TRUE);
    return 0;
}

void CBigMessageBox::OnWindowPosChanged(WINDOWPOS* position)
{
    if (!m_shown && (position->flags & SWP_SHOWWINDOW) != 0)
    {
        m_shown = true;
        PostMessage(WM_BIGMSGBOX_SHOWN);
    }
}

LRESULT CBigMessageBox::OnShown(WPARAM, LPARAM)
{
    if (HasFlag(BigMessageBoxFlags::FlashOwner))
        FlashOwnerWindow(m_hWnd, FLASHW_ALL, 0, 0);
    return 0;
}

int ShowBigMessageBox(CWnd* parent, const IStringResources* strings, const wchar_t* caption, const wchar_t* headline,
                      const wchar_t* text, UINT type, BigMessageBoxFlags flags)
{
    CBigMessageBox box(parent, caption != nullptr ? caption : GetApplicationName(), headline, text, IconOf(type),
                       flags);
    // MB_DEFBUTTON1 to MB_DEFBUTTON4 mark the first to fourth button.
    const std::size_t defaultPosition = (type >> 8) & 0xF;
    const std::vector<int> ids = ButtonIdsOf(type);
    for (std::size_t position = 0; position < ids.size(); ++position)
        box.AddButton(ids[position], ButtonLabel(strings, ids[position]), position == defaultPosition);
    if (ids.empty())
        box.AddButton(IDOK, ButtonLabel(strings, IDOK), true);
    return static_cast<int>(box.DoModal());
}

} // namespace jvtlib
