// The link-aware rich edit on real windows: link markup becomes link text whose target the
// control keeps, links are found and reported, and the label mode leaves the mouse to links.
#include <jvtlib/ui/LinkMarkup.h>
#include <jvtlib/ui/RichEditCtrlEx.h>
#include <jvtlib/ui/RtfText.h>
#include <jvtlib/ui/WndSubClass.h>

#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace
{
using jvtlib::CRichEditCtrlEx;

constexpr UINT kBodyId = 1001;
constexpr DWORD kBodyStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL;

// Answers the control's edit-style messages in its place.
class EditStyleAnswer : public jvtlib::WndSubClass
{
public:
    explicit EditStyleAnswer(LRESULT style) : m_style(style) {}
    // Detaches here, while OnMessage of this class still exists, so that the window does not call
    // into a destroyed object.
    ~EditStyleAnswer() { Detach(); }

    bool OnMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        // Both messages get the same answer, so it does not matter whether the style is asked for
        // or taken from the result of setting it. The rest goes on to the window.
        if (message != EM_SETEDITSTYLEEX && message != EM_GETEDITSTYLEEX)
            return false;
        *result = m_style;
        return true;
    }

private:
    LRESULT m_style;
};

class RichEditCtrlExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        // The parent's object reflects its children's notifications to their objects.
        ASSERT_TRUE(m_parentView.SubclassWindow(m_parent.Window()));
        // m_body needs m_parentView as its parent, already attached, since that object sends the
        // notifications back to it.
        ASSERT_TRUE(m_body.Create(kBodyStyle, RECT{0, 0, 600, 300}, &m_parentView, kBodyId));
    }

    // Streams plain text with markup as the message box does.
    void ShowText(const std::wstring& text) { jvtlib::SetRichEditRtf(m_body, jvtlib::BuildMessageBoxRtf(L"", text), false); }

    CString AllText()
    {
        CString text;
        m_body.GetTextRange(0, m_body.GetTextLength(), text);
        return text;
    }

    // Works through the selection and leaves it on the range asked for. Where an attribute differs
    // within the range, the control clears its mask bit, so a test that needs the effect to hold
    // for the whole range checks dwMask too.
    CHARFORMAT2W FormatOf(LONG first, LONG last)
    {
        CHARRANGE range = {first, last};
        m_body.SetSel(range);
        CHARFORMAT2W format{};
        m_body.GetSelectionCharFormat(format);
        return format;
    }

    POINT PointOf(LONG character)
    {
        // The control gives the top left corner of the character in client coordinates; the offset
        // moves the point inside the glyph.
        POINTL point{};
        m_body.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), character);
        return {point.x + 2, point.y + 4};
    }

    // Destroyed in reverse order: m_body first, then m_parentView, then m_parent with the window
    // both depend on.
    jvtlib_test::NotifyRecorder m_parent;
    CWnd m_parentView;
    CRichEditCtrlEx m_body;
};

TEST_F(RichEditCtrlExTest, MarkupBecomesLinkTextWithItsTargetKept)
{
    ShowText(L"Open #LINK#the folder#C:\\Temp\\## or <LINK  Gr\u00FC\u00DFe|https://example.org/a b>.");

    // The \r and the blank at the end come from the \par and the second blank with which
    // BuildMessageBoxRtf closes plain text.
    EXPECT_EQ(L"Open the folder or Gr\u00FC\u00DFe.\r ", AllText()) << "no hidden text is left behind";
    const auto& links = m_body.GetLinks();
    ASSERT_EQ(2u, links.size());
    // The end is exclusive: "Open " takes 0 to 4, and the ten characters of the link 5 to 14.
    EXPECT_EQ(5, links[0].first);
    EXPECT_EQ(15, links[0].last);
    EXPECT_EQ(L"C:\\Temp\\", links[0].target);
    EXPECT_EQ(L"https://example.org/a b", links[1].target);

    const CHARFORMAT2W link = FormatOf(links[0].first, links[0].last);
    EXPECT_TRUE((link.dwMask & CFM_LINK) && (link.dwEffects & CFE_LINK));
    const CHARFORMAT2W plain = FormatOf(0, 4);
    EXPECT_FALSE(plain.dwEffects & CFE_LINK);

    std::wstring text;
    EXPECT_EQ(L"https://example.org/a b", jvtlib::GetLinkTarget(m_body, links[1].first, links[1].last, &text));
    EXPECT_EQ(L"Gr\u00FC\u00DFe", text);
    // Any part of the link finds it.
    EXPECT_EQ(L"C:\\Temp\\", jvtlib::GetLinkTarget(m_body, 7, 8, nullptr));
}

TEST_F(RichEditCtrlExTest, LinksAreColouredOnlyWhenTheControlDoesNotDrawThemItself)
{
    // Windows 8 and later draw friendly-name links themselves and say so in the edit style;
    // Wine and older systems do not. The control's answer is given here, so both are tested.
    const struct
    {
        const char* name;
        LRESULT editStyle;
        bool coloured;
    } cases[] = {
        {"the control draws links", SES_EX_HANDLEFRIENDLYURL, false},
        {"the control leaves links plain", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditStyleAnswer answer(c.editStyle);
        // Attached before ShowText, so the edit style asked for from then on is the one of the
        // case. The object detaches at the end of each pass.
        ASSERT_TRUE(answer.Attach(m_body.GetSafeHwnd()));
        ShowText(L"#LINK#here#x## plain");
        const CHARFORMAT2W link = FormatOf(0, 4);
        EXPECT_TRUE(link.dwEffects & CFE_LINK);
        EXPECT_EQ(c.coloured, (link.dwEffects & CFE_UNDERLINE) != 0);
        // With CFE_AUTOCOLOR set the control ignores crTextColor, so the link colour counts only
        // once that bit is off.
        EXPECT_EQ(c.coloured, (link.dwEffects & CFE_AUTOCOLOR) == 0 && link.crTextColor == ::GetSysColor(COLOR_HOTLIGHT))
            << std::hex << link.crTextColor;
        const CHARFORMAT2W plain = FormatOf(5, 10);
        EXPECT_FALSE(plain.dwEffects & (CFE_LINK | CFE_UNDERLINE)) << "only the link is coloured";
    }
}

// A link needs its instruction in hidden text. Escaped markup is not converted, and instruction
// words in the message itself are streamed as visible characters.
TEST_F(RichEditCtrlExTest, TextThatOnlyReadsLikeALinkStaysText)
{
    const struct
    {
        const char* name;
        std::wstring text;
    } cases[] = {
        {"escaped markup", jvtlib::EscapeLinkMarkup(L"file #LINK#x#C:\\## <LINK y|z>")},
        {"visible instruction words", L"HYPERLINK \"C:\\\"shown*ZBLINKEND"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShowText(c.text);
        EXPECT_TRUE(m_body.GetLinks().empty());
        const CHARFORMAT2W format = FormatOf(0, m_body.GetTextLength());
        EXPECT_TRUE((format.dwMask & CFM_LINK) && !(format.dwEffects & CFE_LINK));
    }
}

TEST_F(RichEditCtrlExTest, DetectedUrlIsItsOwnTarget)
{
    m_body.SetAutoURLDetect(TRUE);
    ShowText(L"see www.example.org/x now");
    std::wstring text;
    EXPECT_EQ(L"http://www.example.org/x", jvtlib::GetLinkTarget(m_body, 4, 25, &text));
    EXPECT_EQ(L"www.example.org/x now", text);
    ShowText(L"WWW.EXAMPLE.ORG");
    EXPECT_EQ(L"WWW.EXAMPLE.ORG", jvtlib::GetLinkTarget(m_body, 0, 15, nullptr)) << "the prefix is for lower case only";
}

TEST_F(RichEditCtrlExTest, LabelModeLeavesTheMouseToLinks)
{
    ShowText(L"Text before #LINK#the link#C:\\## and after, long enough to click beside it.");
    m_body.SetEventMask(ENM_LINK);
    m_body.SetLabelMode(true);
    EXPECT_EQ(0u, m_body.GetStyle() & WS_TABSTOP);
    const LRESULT code = m_body.SendMessage(WM_GETDLGCODE);
    // With these flags a dialog would leave Tab and the arrow keys to the control and select its
    // text on focus; a label must not ask for that.
    EXPECT_EQ(0, code & (DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_HASSETSEL));

    // A reference into the control's own list, so no text may be streamed while it is in use.
    const auto& link = m_body.GetLinks().at(0);
    POINT onLink = PointOf(link.first + 2);
    POINT beside = PointOf(2);
    POINT onLinkScreen = onLink;
    POINT besideScreen = beside;
    // WM_NCHITTEST takes screen coordinates, the button messages further down client coordinates.
    m_body.ClientToScreen(&onLinkScreen);
    m_body.ClientToScreen(&besideScreen);
    // HTTRANSPARENT hands the mouse to the window below, so a click beside the link goes to the
    // parent.
    EXPECT_EQ(HTTRANSPARENT, m_body.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(besideScreen.x, besideScreen.y)));
    EXPECT_NE(HTTRANSPARENT, m_body.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onLinkScreen.x, onLinkScreen.y)));

    CHARRANGE extent{};
    EXPECT_TRUE(m_body.FindLinkAtPoint(&extent, onLink.x, onLink.y));
    EXPECT_EQ(link.first, extent.cpMin);
    EXPECT_EQ(link.last, extent.cpMax);

    // A press beside the link does nothing; one on it reports the whole link.
    m_body.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(beside.x, beside.y));
    m_body.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onLink.x, onLink.y));
    // One notification for two presses: the one beside the link sent none.
    ASSERT_EQ(1u, m_parent.notifications.size());
    EXPECT_EQ(static_cast<UINT>(EN_LINK), m_parent.notifications[0].code);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), m_parent.notifications[0].msg);
    EXPECT_EQ(link.first, m_parent.notifications[0].range.cpMin);
    EXPECT_EQ(link.last, m_parent.notifications[0].range.cpMax);
    CHARRANGE selection{};
    m_body.GetSel(selection);
    EXPECT_EQ(selection.cpMin, selection.cpMax) << "the control never saw the press";
}

TEST_F(RichEditCtrlExTest, ClickGoesToTheHandlerWithFileUrlsAsPaths)
{
    ShowText(L"#LINK#folder#file:///C:/Temp/## and #LINK#site#https://example.org/##");
    const auto& links = m_body.GetLinks();
    ASSERT_EQ(2u, links.size());
    std::wstring seenTarget;
    std::wstring seenText;
    int calls = 0;
    const jvtlib::LinkHandler handler = [&](std::wstring& target, std::wstring& text) {
        ++calls;
        seenTarget = target;
        seenText = text;
        return true;  // handled: Explorer is not asked
    };
    ENLINK click{};
    click.nmhdr = {m_body.GetSafeHwnd(), kBodyId, static_cast<UINT>(EN_LINK)};
    click.msg = WM_LBUTTONDOWN;
    click.chrg = {links[0].first, links[0].last};
    // Starts at -1, so that the 0 below can only come from the call.
    LRESULT result = -1;
    jvtlib::OnLinkClicked(&m_parentView, m_body, &click, &result, handler);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, calls);
    // The file URL arrives as a path with backslashes; the https target in the last call stays as
    // it is.
    EXPECT_EQ(L"C:\\Temp\\", seenTarget);
    EXPECT_EQ(L"folder", seenText);

    click.chrg = {links[1].first, links[1].last};
    click.msg = WM_LBUTTONDBLCLK;
    jvtlib::OnLinkClicked(&m_parentView, m_body, &click, &result, handler);
    EXPECT_EQ(1, calls) << "only a press acts";
    click.msg = WM_LBUTTONDOWN;
    jvtlib::OnLinkClicked(&m_parentView, m_body, &click, &result, handler);
    EXPECT_EQ(L"https://example.org/", seenTarget);
}

TEST_F(RichEditCtrlExTest, PrintClientDrawsTheText)
{
    ShowText(L"Printed text");
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory DC, whose initial bitmap is monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 600, 300);
    // Kept for the clean-up: a bitmap still selected into a DC cannot be deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT all = {0, 0, 600, 300};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(0, m_body.SendMessage(WM_PRINTCLIENT, 0, PRF_CLIENT)) << "a null DC draws nothing";
    m_body.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    // Drawn text changes some pixels of the white top left corner; the low bound leaves room for
    // other fonts and smoothing.
    EXPECT_GT(jvtlib_test::CountPixelsNotOf(memory, RECT{0, 0, 200, 40}, RGB(255, 255, 255)), 20);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(RichEditCtrlExTest, RequestResizeIsReflectedToTheControlAndReachesItsParent)
{
    ShowText(L"Some text to measure");
    // Set after the text is streamed, so the resize request comes from RequestResize.
    m_body.SetEventMask(ENM_REQUESTRESIZE);
    m_body.RequestResize();
    // The control sends EN_REQUESTRESIZE to its parent, whose object reflects it back to m_body,
    // and m_body keeps the rectangle. The recorder must see the same notification, so reflecting
    // it must not swallow it.
    const RECT requested = m_body.GetRequestedRect();
    EXPECT_GT(requested.bottom - requested.top, 0);
    ASSERT_FALSE(m_parent.notifications.empty());
    EXPECT_EQ(static_cast<UINT>(EN_REQUESTRESIZE), m_parent.notifications.back().code);
}

} // namespace
