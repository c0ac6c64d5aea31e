// Link markup streamed into the rich edit, link colours, link targets and link clicks.
#include <jvtlib/ui/LinkMarkup.h>
#include <jvtlib/ui/RichEditCtrlEx.h>

#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/ShellDispatch.h>
#include <jvtlib/text/ExceptionText.h>

#include <mfc/WinApp.h>

#include <shlwapi.h>

#include <boost/regex.hpp>

#include <algorithm>
#include <cstring>
#include <exception>

namespace jvtlib
{
namespace
{
// EM_SETEDITSTYLEEX: the control shows friendly-name hyperlinks itself (Windows 8 and later).
constexpr LPARAM kHandleFriendlyUrl = 0x100;
constexpr wchar_t kWebPrefix[] = L"www.";
constexpr wchar_t kHttpScheme[] = L"http://";
constexpr wchar_t kUrlEnd[] = L" \t\n\r";

// The state behind the stream callback's cookie: position counts the bytes already handed over, so
// each call goes on where the last one stopped. The bytes are borrowed and must outlive the
// StreamIn call.
struct StreamSource
{
    const std::string* bytes;
    std::size_t position;
};

DWORD CALLBACK RichEditStreamInCallback(DWORD_PTR cookie, LPBYTE buffer, LONG capacity, LONG* copied)
{
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const std::size_t left = source->bytes->size() - source->position;
    // At most one byte less than offered; a call that copies nothing ends the stream.
    const std::size_t count = std::min(left, static_cast<std::size_t>(capacity > 0 ? capacity - 1 : 0));
    // Ten bytes with a capacity of 8 go out as 7, then 3, then 0.
    std::memcpy(buffer, source->bytes->data() + source->position, count);
    source->position += count;
    *copied = static_cast<LONG>(count);
    return 0;
}

// The markup's instruction and end marker are hidden text; visible text that merely reads
// the same is no link.
bool IsHiddenAt(const CRichEditCtrlEx& control, LONG position)
{
    // Leaves the selection on the tested character. DeleteRange and MarkAsLink move it too, and
    // SetRichEditRtf sets it anew after the whole pass.
    CHARRANGE range = {position, position + 1};
    control.SetSel(range);
    CHARFORMAT2W format{};
    control.GetSelectionCharFormat(format);
    return (format.dwMask & CFM_HIDDEN) != 0 && (format.dwEffects & CFE_HIDDEN) != 0;
}

void DeleteRange(const CRichEditCtrlEx& control, LONG first, LONG last)
{
    CHARRANGE range = {first, last};
    control.SetSel(range);
    // FALSE keeps the deletion out of the undo list, so undo can't bring a marker back.
    control.ReplaceSel(L"", FALSE);
}

void MarkAsLink(const CRichEditCtrlEx& control, LONG first, LONG last)
{
    CHARRANGE range = {first, last};
    control.SetSel(range);
    CHARFORMAT2W format{};
    // The mask names the link effect alone, so font, size and colour of the text stay as they are.
    format.dwMask = CFM_LINK;
    format.dwEffects = CFE_LINK;
    control.SetSelectionCharFormat(format);
}

// Clears the read-only style while the text is changed from here.
class WritableScope
{
public:
    explicit WritableScope(const CRichEditCtrlEx& control)
        : m_control(control), m_readOnly((control.GetStyle() & ES_READONLY) != 0)
    {
        if (m_readOnly)
            m_control.SendMessage(EM_SETREADONLY, FALSE);
    }
    ~WritableScope()
    {
        // Restores the style only where the constructor found it, so a writable control stays
        // writable.
        if (m_readOnly)
            m_control.SendMessage(EM_SETREADONLY, TRUE);
    }
    WritableScope(const WritableScope&) = delete;
    WritableScope& operator=(const WritableScope&) = delete;

private:
    const CRichEditCtrlEx& m_control;
    bool m_readOnly;
};

// The hidden instruction and end marker of every link in the text are removed, the shown
// text becomes link text, and the targets go into the control's list.
std::vector<RichEditLink> ApplyLinkMarkers(CRichEditCtrlEx& control)
{
    CString text;
    control.GetTextRange(0, control.GetTextLength(), text);
    // Group 1 is the target and group 2 the shown text, which ends at the nearest end marker and
    // may span lines.
    static const boost::wregex marker(L"HYPERLINK \"([^\"]*)\"(.*?)\\*ZBLINKEND",
                                      boost::regex::perl | boost::regex::mod_s);
    std::vector<RichEditLink> links;
    const WritableScope writable(control);
    // Matches count in the text as read above, while the control shrinks with each link; removed
    // converts between the two. For HYPERLINK "u"Go and a 10-character end marker at position 0,
    // the instruction takes 13 characters, so removed becomes 23 and the link is 0 to 2. A match
    // at 30 is then found at 7.
    LONG removed = 0;
    for (boost::wsregex_iterator match(text.begin(), text.end(), marker), end; match != end; ++match)
    {
        const auto start = static_cast<LONG>(match->position(std::size_t{0})) - removed;
        const auto shownStart = static_cast<LONG>(match->position(std::size_t{2})) - removed;
        const auto shownLength = static_cast<LONG>(match->length(2));
        const auto endMarkerLength = static_cast<LONG>(std::wcslen(kLinkEndMarker));
        if (!IsHiddenAt(control, start) || !IsHiddenAt(control, shownStart + shownLength))
            continue;
        // The end marker goes before the instruction, because deleting the earlier range first
        // would move the later one.
        DeleteRange(control, shownStart + shownLength, shownStart + shownLength + endMarkerLength);
        DeleteRange(control, start, shownStart);
        removed += (shownStart - start) + endMarkerLength;
        // A link without shown text loses its markers but gets no entry, as there is nothing to
        // click.
        if (shownLength == 0)
            continue;
        MarkAsLink(control, start, start + shownLength);
        links.push_back(RichEditLink{start, start + shownLength, (*match)[1].str()});
    }
    return links;
}

// Links behind the replaced selection move by the change of the text's length; links
// inside it are gone.
void ShiftLinksAfterReplace(std::vector<RichEditLink>& links, const CHARRANGE& replaced, LONG lengthChange)
{
    links.erase(std::remove_if(links.begin(), links.end(),
                               [&](const RichEditLink& link) {
                                   // Ends are exclusive, so a link that only touches the replaced
                                   // range stays: replacing 5 to 8 keeps links at 2 to 5 and 8 to
                                   // 10. An insertion, where cpMin equals cpMax, still drops a
                                   // link it falls inside.
                                   return link.last > replaced.cpMin && link.first < replaced.cpMax;
                               }),
                links.end());
    for (RichEditLink& link : links)
    {
        if (link.first >= replaced.cpMax)
        {
            // Had 10 characters replaced those 3, the change would be 7 and the link at 8 to 10
            // would move to 15 to 17.
            link.first += lengthChange;
            link.last += lengthChange;
        }
    }
}

// Returns the first link that overlaps the range, or null. The pointer leads into the control's
// own list, so it must not be used after that list changes.
const RichEditLink* FindKeptLink(const CRichEditCtrlEx& control, LONG first, LONG last)
{
    for (const RichEditLink& link : control.GetLinks())
    {
        if (first < link.last && last > link.first)
            return &link;
    }
    return nullptr;
}

// The framework's wait cursor while Explorer takes the request; restored on every path.
class WaitCursor
{
public:
    WaitCursor() : m_previous(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};
} // namespace

void SetRichEditRtf(CRichEditCtrlEx& control, const std::string& rtf, bool replaceSelection)
{
    // The reply holds the extended styles in force after the request; a missing bit means the
    // control did not take it up, and the links are coloured below instead.
    const LRESULT editStyle = control.SendMessage(EM_SETEDITSTYLEEX, kHandleFriendlyUrl, kHandleFriendlyUrl);
    const std::string converted = LinkMarkupToRtf(rtf);

    CHARRANGE replaced = {0, control.GetTextLength()};
    if (replaceSelection)
        control.GetSel(replaced);
    // Taken before streaming, since afterwards the old length can't be had.
    const LONG lengthBefore = control.GetTextLength();

    StreamSource source = {&converted, 0};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = &RichEditStreamInCallback;
    // The callback runs within this call, so the cookie may point at locals.
    control.StreamIn(SF_RTF | (replaceSelection ? SFF_SELECTION : 0), stream);

    std::vector<RichEditLink>& links = control.GetLinks();
    if (replaceSelection)
        ShiftLinksAfterReplace(links, replaced, control.GetTextLength() - lengthBefore);
    else
        links.clear();
    CHARRANGE selection{};
    control.GetSel(selection);
    std::vector<RichEditLink> added = ApplyLinkMarkers(control);
    links.insert(links.end(), added.begin(), added.end());
    // The new links were appended, so the order by position has to be made again.
    std::sort(links.begin(), links.end(), [](const RichEditLink& a, const RichEditLink& b) { return a.first < b.first; });
    CHARRANGE start = {0, 0};
    control.SetSel(replaceSelection ? selection : start);

    if ((editStyle & kHandleFriendlyUrl) == 0)
        ColorRichEditLinks(control, replaceSelection, nullptr);
}

void ColorRichEditLinks(CRichEditCtrlEx& control, bool selectionOnly, const CHARFORMAT2W* format)
{
    CHARRANGE range = {0, control.GetTextLength()};
    if (selectionOnly)
        control.GetSel(range);
    CHARFORMAT2W linkFormat{};
    if (format != nullptr)
    {
        // The caller's format is applied as given, its mask included.
        linkFormat = *format;
    }
    else
    {
        // Colour and underline alone are in the mask, which leaves the rest of the link's
        // formatting untouched.
        linkFormat.dwMask = CFM_COLOR | CFM_UNDERLINE;
        linkFormat.dwEffects = CFE_UNDERLINE;
        linkFormat.crTextColor = ::GetSysColor(COLOR_HOTLIGHT);
    }
    CHARRANGE saved{};
    control.GetSel(saved);
    for (const RichEditLink& link : control.GetLinks())
    {
        // Clips the link to the range: 2 to 8 within 5 to 20 leaves 5 to 8. A link outside it
        // comes out empty or reversed and is passed over.
        CHARRANGE shown = {std::max(link.first, range.cpMin), std::min(link.last, range.cpMax)};
        if (shown.cpMin >= shown.cpMax)
            continue;
        control.SetSel(shown);
        control.SetSelectionCharFormat(linkFormat);
    }
    control.SetSel(saved);
}

// Tries three sources in turn: the links kept for the control, a HYPERLINK field in the text
// itself, and last the text read as an address. An empty result means there is no target, and
// OnLinkClicked then does nothing.
std::wstring GetLinkTarget(CRichEditCtrlEx& control, LONG first, LONG last, std::wstring* linkText)
{
    if (linkText != nullptr)
        linkText->clear();
    if (const RichEditLink* link = FindKeptLink(control, first, last))
    {
        // Uses the kept link's full range, so a range covering only part of it still gives the
        // whole text.
        if (linkText != nullptr)
            control.GetTextRange(link->first, link->last, *linkText);
        return link->target;
    }

    CString text;
    control.GetTextRange(first, last, text);
    if (text.compare(0, 9, L"HYPERLINK") == 0)
    {
        // An RTF field of the caller's own RTF: HYPERLINK "target" then the shown text.
        const std::size_t open = text.find(L'"');
        // In HYPERLINK "a.b"Go the quotes are at 10 and 14, so the target is the 3 characters from
        // 11 and the text is Go. Without a second quote there is no target.
        const std::size_t close = open == CString::npos ? CString::npos : text.find(L'"', open + 1);
        if (close == CString::npos)
            return std::wstring();
        if (linkText != nullptr)
            *linkText = text.substr(close + 1);
        return text.substr(open + 1, close - open - 1);
    }

    if (linkText != nullptr)
        *linkText = text;
    std::wstring target = text;
    if (target.compare(0, std::wcslen(kWebPrefix), kWebPrefix) == 0)
        target.insert(0, kHttpScheme);
    const std::size_t end = target.find_first_of(kUrlEnd);
    if (end != std::wstring::npos)
        target.resize(end);
    return target;
}

void OnLinkClicked(CWnd* dialog, CRichEditCtrlEx& control, const ENLINK* link, LRESULT* result, LinkHandler handler)
{
    if (link == nullptr || result == nullptr)
        return;
    *result = 0;
    // EN_LINK also reports moves and releases; acting on the press alone opens the link once per
    // click.
    if (link->msg != WM_LBUTTONDOWN)
        return;
    std::wstring text;
    std::wstring target = GetLinkTarget(control, link->chrg.cpMin, link->chrg.cpMax, &text);
    if (target.empty())
        return;
    try
    {
        // Converted before the handler is asked, so the handler and the error message both get a
        // path instead of a file URL.
        if (::UrlIsW(target.c_str(), URLIS_FILEURL))
            target = PathFromUrl(target);
        // A handler that returns true has dealt with the click; without a handler, or on false,
        // the target is opened here.
        if (handler && handler(target, text))
            return;
        // Lives inside the try block, so the previous cursor is back before the error message
        // appears.
        const WaitCursor waitCursor;
        ShellExecuteFromExplorer(target.c_str(), nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    }
    catch (const std::exception&)
    {
        const std::wstring message = target + L"\n\n" + FormatExceptionMessage(0);
        HWND owner = dialog != nullptr ? dialog->GetSafeHwnd() : nullptr;
        ::MessageBoxW(owner, message.c_str(), AfxGetAppName(), MB_ICONERROR | MB_OK);
    }
}

} // namespace jvtlib
