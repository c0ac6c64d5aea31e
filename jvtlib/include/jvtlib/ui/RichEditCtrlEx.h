#pragma once
// The library's rich edit control: a Rich Edit 5 window that can act as a read-only label
// whose links are the only mouse targets, with a themed border. With it come the functions
// that stream RTF with link markup into it (turning the markup into link text whose
// targets the control keeps), colour links, find a clicked link's target, and carry out
// the click. UI thread only.
#include <jvtlib/ui/ThemedBorderHelper.h>

#include <mfc/RichEditCtrl.h>

#include <windows.h>

#include <richedit.h>

#include <functional>
#include <string>
#include <vector>

namespace jvtlib
{

// Called with a clicked link's target and shown text: true when it dealt with the click,
// false to have the target opened through the desktop's Explorer.
using LinkHandler = std::function<bool(std::wstring& target, std::wstring& text)>;

// A link made from markup: its shown characters [first, last) and its target.
struct RichEditLink
{
    LONG first = 0;
    LONG last = 0;
    std::wstring target;
};

class CRichEditCtrlEx : public CRichEditCtrl
{
public:
    CRichEditCtrlEx();

    // A window of class "RICHEDIT50W" (msftedit.dll from the system folder, loaded once).
    // FALSE when the library or the window cannot be made.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // On: read-only, no caret, no tab stop, no margins; only links take the mouse.
    void SetLabelMode(bool on);
    bool IsLabelMode() const noexcept { return m_labelMode; }
    // Off: the dialog does not select the whole text when the control gets the focus.
    void SetSelectOnFocus(bool on) noexcept { m_selectOnFocus = on; }

    bool IsLinkAtPoint(int x, int y, bool clientCoordinates);
    // The link's characters [start, end) around the point (client coordinates), at most
    // 2048 before and 2047 after the character under it.
    bool FindLinkAtPoint(CHARRANGE* extent, int x, int y);
    // Sends EN_LINK for the message being handled to the owner (or parent) when the point
    // is on a link and the event mask has ENM_LINK.
    bool NotifyLinkMouseMessage(int x, int y);

    // The rectangle of the last EN_REQUESTRESIZE.
    RECT GetRequestedRect() const noexcept { return m_requestedRect; }
    // The links made from markup, in text order.
    const std::vector<RichEditLink>& GetLinks() const noexcept { return m_links; }
    std::vector<RichEditLink>& GetLinks() noexcept { return m_links; }

protected:
    void PreSubclassWindow() override;

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

private:
    static const MessageMapEntry kMessageEntries[];

    BOOL OnSetCursor(HWND window, UINT hitTest, UINT mouseMessage);
    LRESULT OnNcHitTest(POINT screenPoint);
    void OnMouseMessage(UINT keys, POINT point);
    BOOL OnReflectLink(NMHDR* header, LRESULT* result);
    BOOL OnReflectRequestResize(NMHDR* header, LRESULT* result);
    LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
    LRESULT OnGetDlgCode();
    void OnSetFocus(HWND previous);

    bool m_labelMode = false;
    bool m_selectOnFocus = true;
    RECT m_requestedRect{};
    CThemedBorderHelper m_border;
    std::vector<RichEditLink> m_links;
};

// Streams the RTF (with link markup) in, replacing the selection or the whole text; the
// links become link text (CFE_LINK) with their targets kept by the control, coloured unless
// the control draws friendly-name links itself.
void SetRichEditRtf(CRichEditCtrlEx& control, const std::string& rtf, bool replaceSelection);

// Gives the control's links in the selection (or all) the format; null: underlined in the
// system's hot-light colour.
void ColorRichEditLinks(CRichEditCtrlEx& control, bool selectionOnly, const CHARFORMAT2W* format);

// The target of the link at [first, last): a link made from markup gives its kept target;
// a range reading HYPERLINK "target" (an RTF field) the quoted target; any other text (an
// automatically detected URL) itself up to its first white space, "www." getting "http://".
std::wstring GetLinkTarget(CRichEditCtrlEx& control, LONG first, LONG last, std::wstring* linkText);

// A left-button press on a link of the control: the handler, or the desktop's Explorer,
// opens the target; a failure is shown in an error box owned by the dialog. *result is 0.
void OnLinkClicked(CWnd* dialog, CRichEditCtrlEx& control, const ENLINK* link, LRESULT* result, LinkHandler handler);

} // namespace jvtlib
