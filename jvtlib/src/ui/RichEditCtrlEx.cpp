/*
 * Wraps the Rich Edit 5 control and adds a label mode, in which it behaves like static text with
 * working links. In that mode the hit test lets the mouse through beside links, and mouse messages
 * go to NotifyLinkMouseMessage instead of the control; it looks for a link under the point and
 * sends the owner or parent an EN_LINK built here. Links are found by selecting ranges and reading
 * their character format, so each lookup holds a SelectionKeeper that puts the selection back. For
 * WM_PRINTCLIENT the text is rendered through FormatRange.
 */
#include <jvtlib/ui/RichEditCtrlEx.h>

#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/SystemLibrary.h>

#include <algorithm>
#include <iterator>

namespace jvtlib
{
namespace
{
constexpr wchar_t kRichEdit5Class[] = L"RICHEDIT50W";
// The border of the theme class "EDIT": EP_EDITBORDER_NOSCROLL and its states.
constexpr int kEditBorderPart = 6;
constexpr int kEditBorderNormal = 1;
constexpr int kEditBorderHot = 2;
constexpr int kEditBorderFocused = 3;
constexpr int kEditBorderDisabled = 4;
// How far the link extent search goes from the character under the mouse.
constexpr LONG kLinkSearchLimit = 2048;
constexpr int kTwipsPerInch = 1440;

// Rich Edit 5 stays loaded for the process once a control was made.
bool LoadRichEdit5() noexcept
{
    // Being static, the load is tried once per process, and a failure is remembered too: later
    // calls return false without another try.
    static const UniqueModule library(LoadSystemLibrary(L"msftedit.dll"));
    return static_cast<bool>(library);
}

// Moves the selection to the range and leaves it there, so a caller needs a SelectionKeeper around
// it.
bool RangeIsLink(const CRichEditCtrlEx& control, LONG first, LONG last)
{
    CHARRANGE range = {first, last};
    control.SetSel(range);
    CHARFORMAT2W format{};
    control.GetSelectionCharFormat(format);
    // The mask has CFM_LINK only when the whole range agrees.
    return (format.dwMask & CFM_LINK) != 0 && (format.dwEffects & CFE_LINK) != 0;
}

// Restores the selection when the hit test is done.
class SelectionKeeper
{
public:
    explicit SelectionKeeper(const CRichEditCtrlEx& control) : m_control(control) { control.GetSel(m_saved); }
    ~SelectionKeeper() { m_control.SetSel(m_saved); }
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;

private:
    const CRichEditCtrlEx& m_control;
    CHARRANGE m_saved{};
};

LONG ToTwips(LONG pixels, int pixelsPerInch) noexcept
{
    // 48 pixels at 96 per inch give 720 twips. A device without a usable resolution gives 0
    // instead of a division by zero.
    return pixelsPerInch > 0 ? pixels * kTwipsPerInch / pixelsPerInch : 0;
}
} // namespace

const MessageMapEntry CRichEditCtrlEx::kMessageEntries[] = {
    MessageEntry(WM_SETCURSOR, &crack::SetCursor<&CRichEditCtrlEx::OnSetCursor>),
    MessageEntry(WM_NCHITTEST, &crack::NcHitTest<&CRichEditCtrlEx::OnNcHitTest>),
    MessageEntry(WM_LBUTTONDOWN, &crack::Mouse<&CRichEditCtrlEx::OnMouseMessage>),
    MessageEntry(WM_LBUTTONDBLCLK, &crack::Mouse<&CRichEditCtrlEx::OnMouseMessage>),
    MessageEntry(WM_MOUSEMOVE, &crack::Mouse<&CRichEditCtrlEx::OnMouseMessage>),
    ReflectNotifyEntry(EN_LINK, &crack::ReflectNotify<&CRichEditCtrlEx::OnReflectLink>),
    ReflectNotifyEntry(EN_REQUESTRESIZE, &crack::ReflectNotify<&CRichEditCtrlEx::OnReflectRequestResize>),
    MessageEntry(WM_PRINTCLIENT, &crack::Message<&CRichEditCtrlEx::OnPrintClient>),
    MessageEntry(WM_GETDLGCODE, &crack::NoArguments<&CRichEditCtrlEx::OnGetDlgCode>),
    MessageEntry(WM_SETFOCUS, &crack::SetFocus<&CRichEditCtrlEx::OnSetFocus>),
};

const MessageMap CRichEditCtrlEx::kMessageMap = {&CWnd::kMessageMap, kMessageEntries, std::size(kMessageEntries)};

// The border takes its states in the order normal, disabled, focused, hot, which is not their
// numeric order.
CRichEditCtrlEx::CRichEditCtrlEx()
    : m_border(L"EDIT", kEditBorderPart, kEditBorderNormal, kEditBorderDisabled, kEditBorderFocused, kEditBorderHot)
{
}

BOOL CRichEditCtrlEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // msftedit.dll registers the window class, so it must be loaded before the window is created.
    if (!LoadRichEdit5())
        return FALSE;
    return CWnd::Create(kRichEdit5Class, nullptr, style, rect, parent, id);
}

void CRichEditCtrlEx::PreSubclassWindow()
{
    CRichEditCtrl::PreSubclassWindow();
    m_border.Attach(m_hWnd);
}

void CRichEditCtrlEx::SetLabelMode(bool on)
{
    if (on)
    {
        ::HideCaret(m_hWnd);
        HideSelection(TRUE, FALSE);
        m_selectOnFocus = false;
        // ModifyStyle removes its first argument and adds its second; the other branch passes the
        // same two styles the other way round.
        ModifyStyle(WS_TABSTOP, ES_READONLY);
        SetMargins(EC_LEFTMARGIN | EC_RIGHTMARGIN, 0, 0);
    }
    else
    {
        ::ShowCaret(m_hWnd);
        HideSelection(FALSE, FALSE);
        m_selectOnFocus = true;
        ModifyStyle(ES_READONLY, WS_TABSTOP);
    }
    m_labelMode = on;
}

bool CRichEditCtrlEx::IsLinkAtPoint(int x, int y, bool clientCoordinates)
{
    POINT point = {x, y};
    // CharFromPos takes client coordinates, while the hit test and the cursor position come in
    // screen ones.
    if (!clientCoordinates)
        ScreenToClient(&point);
    const SelectionKeeper keeper(*this);
    const LONG character = CharFromPos(point);
    return RangeIsLink(*this, character, character + 1);
}

bool CRichEditCtrlEx::FindLinkAtPoint(CHARRANGE* extent, int x, int y)
{
    const SelectionKeeper keeper(*this);
    const LONG character = CharFromPos(POINT{x, y});
    if (!RangeIsLink(*this, character, character + 1))
        return false;
    if (extent == nullptr)
        return true;
    // One character at a time, each range read back whole: bounded on both sides.
    const LONG length = GetTextLength();
    // For a link on characters 10 to 19 and a point on 14, start walks down to 10, since the range
    // from 9 no longer agrees. Only the link format is compared, so two links with nothing between
    // them come back as one.
    LONG start = character;
    while (start > 0 && character - (start - 1) <= kLinkSearchLimit && RangeIsLink(*this, start - 1, character + 1))
        --start;
    // The end is exclusive: in the same example it runs from 15 up to 20.
    LONG end = character + 1;
    while (end < length && end < character + kLinkSearchLimit && RangeIsLink(*this, character, end + 1))
        ++end;
    *extent = {start, end};
    return true;
}

bool CRichEditCtrlEx::NotifyLinkMouseMessage(int x, int y)
{
    // Without ENM_LINK the receiver has not asked for link notifications, so none is sent.
    if ((GetEventMask() & ENM_LINK) == 0)
        return false;
    CHARRANGE extent{};
    if (!FindLinkAtPoint(&extent, x, y))
        return false;
    // The notification carries the mouse message being handled, so this has to be called from
    // within a message handler.
    const MSG& message = GetCurrentMessage();
    ENLINK link{};
    link.nmhdr.hwndFrom = m_hWnd;
    link.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    link.nmhdr.code = EN_LINK;
    link.msg = message.message;
    link.wParam = message.wParam;
    link.lParam = message.lParam;
    link.chrg = extent;
    // The parent gets the notification only when the control has no owner.
    HWND receiver = GetOwner() != nullptr ? GetOwner() : GetParent();
    ::SendMessageW(receiver, WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link));
    return true;
}

BOOL CRichEditCtrlEx::OnSetCursor(HWND /*window*/, UINT /*hitTest*/, UINT /*mouseMessage*/)
{
    if (!m_labelMode)
        return FALSE;  // the control's own cursor
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const bool onLink = IsLinkAtPoint(cursor.x, cursor.y, false);
    ::SetCursor(::LoadCursorW(nullptr, onLink ? IDC_HAND : IDC_ARROW));
    // TRUE ends the cursor handling, so the hand or arrow just set stays.
    return TRUE;
}

LRESULT CRichEditCtrlEx::OnNcHitTest(POINT screenPoint)
{
    // Clicks beside the links reach the window below.
    if (m_labelMode && !IsLinkAtPoint(screenPoint.x, screenPoint.y, false))
        return HTTRANSPARENT;
    return Default();
}

void CRichEditCtrlEx::OnMouseMessage(UINT /*keys*/, POINT point)
{
    // In label mode the control never sees the mouse: no caret, no selection.
    if (m_labelMode)
        NotifyLinkMouseMessage(point.x, point.y);
    else
        Default();
}

BOOL CRichEditCtrlEx::OnReflectLink(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
    return FALSE;  // the parent acts on the click
}

BOOL CRichEditCtrlEx::OnReflectRequestResize(NMHDR* header, LRESULT* result)
{
    // REQRESIZE begins with its NMHDR, which makes the cast valid. The rectangle is copied because
    // the header belongs to the sender.
    m_requestedRect = reinterpret_cast<REQRESIZE*>(header)->rc;
    *result = 0;
    return FALSE;  // the parent lays itself out by it
}

LRESULT CRichEditCtrlEx::OnPrintClient(WPARAM dcParameter, LPARAM /*flags*/)
{
    HDC dc = reinterpret_cast<HDC>(dcParameter);
    if (dc == nullptr)
        return 0;
    const int dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    RECT client{};
    GetClientRect(&client);
    RECT format{};
    GetRect(&format);
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    // FORMATRANGE measures in twips, and each axis is converted with its own resolution.
    range.rcPage = {ToTwips(client.left, dpiX), ToTwips(client.top, dpiY), ToTwips(client.right, dpiX),
                    ToTwips(client.bottom, dpiY)};
    range.rc = {ToTwips(format.left, dpiX), ToTwips(format.top, dpiY), ToTwips(format.right, dpiX),
                ToTwips(format.bottom, dpiY)};
    // From 0 to -1 means the whole text.
    range.chrg = {0, -1};
    const long rendered = FormatRange(&range, TRUE);
    // A null range releases the formatting data the control caches for the device, so it follows
    // the rendering.
    FormatRange(nullptr, FALSE);
    // Wine's EM_FORMATRANGE renders nothing, but its own WM_PRINTCLIENT draws the text.
    if (rendered <= 0 && GetTextLength() > 0)
        Default();
    return 0;
}

LRESULT CRichEditCtrlEx::OnGetDlgCode()
{
    LRESULT code = Default();
    // DLGC_HASSETSEL makes the dialog manager select the whole text when the keyboard moves the
    // focus here.
    if (!m_selectOnFocus)
        code &= ~static_cast<LRESULT>(DLGC_HASSETSEL);
    // A label claims no keys, which leaves arrows and characters to the dialog's own navigation.
    if (m_labelMode)
        code &= ~static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS);
    return code;
}

void CRichEditCtrlEx::OnSetFocus(HWND /*previous*/)
{
    // The control's own focus handling would bring up a caret, so a label skips it.
    if (m_labelMode)
        ::HideCaret(m_hWnd);
    else
        Default();
}

} // namespace jvtlib
