// The rich-text message box as a real modal dialog: its layout and frame, its buttons and
// keys, links, copying, the white-and-grey bands and the dialog font. Each box is driven
// from inside its own modal loop.
#include <jvtlib/localization/MemStringResources.h>
#include <jvtlib/ui/BigMessageBox.h>
#include <jvtlib/ui/DialogFont.h>
#include <jvtlib/ui/Dpi.h>

#include "support/DialogActivationHook.h"
#include "support/WindowTestSupport.h"

#include <mfc/OccManager.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <iterator>
#include <string>

namespace
{
using jvtlib::BigMessageBoxFlags;
using jvtlib::BigMessageBoxIcon;
using jvtlib::CBigMessageBox;

// Each line ends with a line break, so the count sets the height of the text and thereby whether a
// box has to scroll.
std::wstring LongText(int lines)
{
    std::wstring text;
    for (int line = 0; line < lines; ++line)
        text += L"Line " + std::to_wstring(line) + L" of a text that is long enough to scroll.\n";
    return text;
}

// Runs the callback once the box is initialised, with the window in place.
class CTestBox : public CBigMessageBox
{
public:
    using CBigMessageBox::CBigMessageBox;

    std::function<void(CTestBox&)> onInit;

    // FromHandlePermanent gives the object already attached to the window, so the cast rests on
    // the box having made control 1001 as a CRichEditCtrlEx. The pointer is dereferenced
    // unchecked: call this only while the box's controls exist.
    jvtlib::CRichEditCtrlEx& Body() { return *static_cast<jvtlib::CRichEditCtrlEx*>(FromHandlePermanent(GetDlgItem(1001))); }
    // Asks the box what lies at a client position. WM_NCHITTEST expects screen coordinates, hence
    // the conversion before sending.
    LRESULT HitTestClient(LONG x, LONG y)
    {
        POINT point = {x, y};
        ClientToScreen(&point);
        return SendMessage(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    }
    // Gives a control's rectangle relative to the box's client area, so that it can be compared
    // with margins and with the client size.
    RECT ClientRectOf(int id)
    {
        RECT rect{};
        ::GetWindowRect(GetDlgItem(id), &rect);
        ScreenToClient(&rect);
        return rect;
    }

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first because the callbacks read the layout and the controls that
        // exist only after it.
        const BOOL result = CBigMessageBox::OnInitDialog();
        if (onInit)
            onInit(*this);
        return result;
    }
};

using OnActivate = jvtlib_test::DialogActivationHook;

// Posts the key instead of sending it, so the modal loop fetches it like typed input, after
// OnInitDialog has returned.
void PostKey(HWND window, WPARAM key)
{
    ::PostMessageW(window, WM_KEYDOWN, key, 0);
}

// Supplies the DPI and the translated button labels. The dialogs in these tests are modal, so a
// test continues after DoModal only once its callback has queued something that ends the box.
class BigMessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        m_dpi = jvtlib::GetWindowDpi(nullptr);
        // Only these three labels are translated. Retry, Ignore and OK have no entry, and the
        // button test relies on that to see the key used as the label.
        m_strings.SetString(L"Yes", L"Ja");
        m_strings.SetString(L"No", L"Nein");
        m_strings.SetString(L"Cancel", L"Abbrechen");
    }

    int m_dpi = jvtlib::kDefaultDpi;
    jvtlib::MemStringResources m_strings;
};

TEST_F(BigMessageBoxTest, ShortTextIsAFixedLabelInTheSmallestBox)
{
    // No button is added here, yet the box offers OK and Return ends it with IDOK.
    CTestBox box(nullptr, L"Caption", nullptr, L"One short line.", BigMessageBoxIcon::Information,
                 BigMessageBoxFlags::None);
    // Guards against a box that never reaches its callback, in which case none of the checks
    // inside would have run.
    bool checked = false;
    box.onInit = [&](CTestBox& self) {
        checked = true;
        const auto& m = self.GetMetrics();
        const auto& layout = self.GetLayout();
        EXPECT_EQ(jvtlib::GetBigMessageBoxMetrics(m_dpi).horizontalMargin, m.horizontalMargin);
        EXPECT_FALSE(layout.resizable);
        EXPECT_TRUE(self.Body().IsLabelMode());
        EXPECT_EQ(0u, self.GetStyle() & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
        HMENU menu = self.GetSystemMenu(FALSE);
        // GetMenuState returns -1 for a command that is not in the menu, so these entries must be
        // removed and not merely greyed. Close has to remain.
        for (const UINT command : {SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE})
            EXPECT_EQ(static_cast<UINT>(-1), ::GetMenuState(menu, command, MF_BYCOMMAND)) << command;
        EXPECT_NE(static_cast<UINT>(-1), ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND));

        RECT client{};
        self.GetClientRect(&client);
        // A client rectangle starts at 0,0, so its right and bottom are the width and height.
        EXPECT_EQ(layout.client.cx, client.right);
        EXPECT_EQ(layout.client.cy, client.bottom);
        EXPECT_GE(client.right, m.minWidth);
        const RECT body = self.ClientRectOf(1001);
        EXPECT_EQ(m.minTextHeight, body.bottom - body.top);
        // From the left come a margin, the icon and a second margin, and then the text.
        EXPECT_EQ(m.horizontalMargin + m.iconWidth + m.horizontalMargin, body.left);
        const RECT ok = self.ClientRectOf(IDOK);
        EXPECT_EQ(m.minButtonWidth, ok.right - ok.left);
        EXPECT_EQ(m.buttonHeight, ok.bottom - ok.top);
        // The button row ends one margin before the right edge.
        EXPECT_EQ(client.right - m.horizontalMargin, ok.right);
        // The same point that is the size grip in a resizable box must not act as one here.
        EXPECT_NE(HTBOTTOMRIGHT, self.HitTestClient(client.right - 2, client.bottom - 2));
        PostKey(self.GetSafeHwnd(), VK_RETURN);
    };
    EXPECT_EQ(IDOK, box.DoModal());
    EXPECT_TRUE(checked);
}

TEST_F(BigMessageBoxTest, ButtonsComeFromTheTypeAndKeysEndTheBox)
{
    // Two rows depend on how Esc is treated: MB_YESNO ends with IDCANCEL although it has no such
    // button, while NoClose must swallow Esc. If it did not, the box would end with IDCANCEL
    // before the OK command queued behind it was reached.
    const struct
    {
        const char* name;
        UINT type;
        BigMessageBoxFlags flags;
        std::vector<WPARAM> keys;  // posted in order; a value above 0xFF is a command id
        int expected;
        std::vector<std::pair<int, std::wstring>> labels;
    } cases[] = {
        {"Enter takes the second, default button", MB_YESNO | MB_DEFBUTTON2, BigMessageBoxFlags::None, {VK_RETURN},
         IDNO, {{IDYES, L"Ja"}, {IDNO, L"Nein"}}},
        {"Esc cancels without a Cancel button", MB_YESNO, BigMessageBoxFlags::None, {VK_ESCAPE}, IDCANCEL, {}},
        {"a pressed button's id", MB_YESNOCANCEL, BigMessageBoxFlags::None, {0x100 + IDNO}, IDNO,
         {{IDCANCEL, L"Abbrechen"}}},
        {"Abort shows the Cancel text, labels fall back to keys", MB_ABORTRETRYIGNORE, BigMessageBoxFlags::None,
         {0x100 + IDIGNORE}, IDIGNORE, {{IDABORT, L"Abbrechen"}, {IDRETRY, L"Retry"}, {IDIGNORE, L"Ignore"}}},
        {"NoClose ignores Esc", MB_OK, BigMessageBoxFlags::NoClose, {VK_ESCAPE, 0x100 + IDOK}, IDOK, {}},
        {"no button in the type: one OK", 7, BigMessageBoxFlags::None, {VK_RETURN}, IDOK, {{IDOK, L"OK"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, std::wstring>> seen;
        HWND focusAtStart = nullptr;
        // ShowBigMessageBox creates the box itself, so there is no object to give a callback to
        // and the hook is used to reach the window.
        const OnActivate act([&](HWND box) {
            for (const auto& [id, label] : c.labels)
            {
                wchar_t text[64] = {};
                ::GetDlgItemTextW(box, id, text, static_cast<int>(std::size(text)));
                seen.emplace_back(id, text);
            }
            // DM_GETDEFID returns the button's id in the low word and a marker in the high word,
            // so the id is masked out. The lookup gives null if no such button exists.
            focusAtStart = ::GetDlgItem(box, static_cast<int>(::SendMessageW(box, DM_GETDEFID, 0, 0) & 0xFFFF));
            for (const WPARAM key : c.keys)
            {
                // Virtual key codes fit in one byte, which leaves the values above for commands:
                // 0x100 + IDNO is posted as a click on IDNO.
                if (key > 0xFF)
                    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(key - 0x100, BN_CLICKED), 0);
                else
                    PostKey(box, key);
            }
        });
        EXPECT_EQ(c.expected, jvtlib::ShowBigMessageBox(nullptr, &m_strings, L"Keys", nullptr, L"Which one?", c.type,
                                                        c.flags));
        // The labels were collected while the box was open, because its windows are gone by now.
        EXPECT_EQ(c.labels, seen);
        EXPECT_NE(nullptr, focusAtStart) << "a default button exists";
    }
}

TEST_F(BigMessageBoxTest, LongTextScrollsInAResizableBoxWhoseAnchorsHold)
{
    // Eighty lines need more than the maximum text height, so the box opens at that height and
    // scrolls the rest.
    CTestBox box(nullptr, L"Long", L"Headline", LongText(80).c_str(), BigMessageBoxIcon::Warning,
                 BigMessageBoxFlags::None);
    box.AddButton(IDOK, L"OK", true);
    box.AddButton(IDCANCEL, L"Cancel", false);
    box.onInit = [&](CTestBox& self) {
        const auto& m = self.GetMetrics();
        EXPECT_TRUE(self.GetLayout().resizable);
        EXPECT_FALSE(self.Body().IsLabelMode());
        EXPECT_NE(0u, self.GetStyle() & WS_THICKFRAME);
        EXPECT_EQ(m.maxTextHeight, self.ClientRectOf(1001).bottom - self.ClientRectOf(1001).top);

        RECT client{};
        self.GetClientRect(&client);
        EXPECT_EQ(HTBOTTOMRIGHT, self.HitTestClient(client.right - 2, client.bottom - 2));
        // The middle of the box must not be taken for the grip, which shows that the hit test
        // looks at the position.
        EXPECT_NE(HTBOTTOMRIGHT, self.HitTestClient(client.right / 2, client.bottom / 2));

        RECT window{};
        self.GetWindowRect(&window);
        // The structure starts with zeros, so the minimum size read back comes from the handling
        // of the message.
        MINMAXINFO info{};
        self.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(window.right - window.left, info.ptMinTrackSize.x) << "never smaller than it opened";
        EXPECT_EQ(window.bottom - window.top, info.ptMinTrackSize.y);

        // The positions are taken before the resize as the reference for the anchors.
        const RECT bodyBefore = self.ClientRectOf(1001);
        const RECT cancelBefore = self.ClientRectOf(IDCANCEL);
        // The frame keeps its thickness, so 60 by 40 more for the window is also 60 by 40 more for
        // the client area.
        self.SetWindowPos(nullptr, 0, 0, window.right - window.left + 60, window.bottom - window.top + 40,
                          SWP_NOMOVE | SWP_NOZORDER);
        RECT grown{};
        self.GetClientRect(&grown);
        const RECT bodyAfter = self.ClientRectOf(1001);
        const RECT cancelAfter = self.ClientRectOf(IDCANCEL);
        EXPECT_EQ(client.right + 60, grown.right);
        // The body stretches: its left edge stays while its right and bottom edges follow the
        // window. The button keeps its distance to the right and bottom edges instead, so it
        // moves.
        EXPECT_EQ(bodyBefore.left, bodyAfter.left);
        EXPECT_EQ(bodyBefore.right + 60, bodyAfter.right);
        EXPECT_EQ(bodyBefore.bottom + 40, bodyAfter.bottom);
        EXPECT_EQ(client.right - cancelBefore.right, grown.right - cancelAfter.right);
        EXPECT_EQ(client.bottom - cancelBefore.bottom, grown.bottom - cancelAfter.bottom);
        PostKey(self.GetSafeHwnd(), VK_ESCAPE);
    };
    EXPECT_EQ(IDCANCEL, box.DoModal());
}

TEST_F(BigMessageBoxTest, FixedSizeTextNeverGrowsPastTheWorkArea)
{
    // Four hundred lines at a fixed size: the height stops at the work area, the desktop without
    // the taskbar, and the text scrolls although the frame cannot be dragged.
    CTestBox box(nullptr, L"Fixed", nullptr, LongText(400).c_str(), BigMessageBoxIcon::Error,
                 BigMessageBoxFlags::FixedSize);
    box.onInit = [&](CTestBox& self) {
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT window{};
        self.GetWindowRect(&window);
        EXPECT_LE(window.bottom - window.top, work.bottom - work.top);
        EXPECT_FALSE(self.GetLayout().resizable);
        EXPECT_TRUE(self.GetLayout().textScrolls);
        EXPECT_FALSE(self.Body().IsLabelMode()) << "its scroll bar must be usable";
        EXPECT_EQ(0u, self.GetStyle() & WS_THICKFRAME);
        PostKey(self.GetSafeHwnd(), VK_RETURN);
    };
    EXPECT_EQ(IDOK, box.DoModal());
}

TEST_F(BigMessageBoxTest, LinkPressReachesTheHandler)
{
    CTestBox box(nullptr, L"Link", nullptr, L"Press #LINK#this link#C:\\Target\\## please.", BigMessageBoxIcon::None,
                 BigMessageBoxFlags::None);
    // Both strings live outside the callbacks because the handler fills them during DoModal and
    // they are checked after it.
    std::wstring target;
    std::wstring text;
    box.SetLinkHandler([&](std::wstring& linkTarget, std::wstring& linkText) {
        target = linkTarget;
        text = linkText;
        return true;
    });
    box.onInit = [&](CTestBox& self) {
        auto& body = self.Body();
        POINTL point{};
        // A rich edit control takes a pointer to the point in wParam and the character index in
        // lParam. The index lies two characters into the link, and the click is then placed a few
        // pixels inside that character.
        body.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), body.GetLinks().at(0).first + 2);
        ::PostMessageW(body.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x + 2, point.y + 4));
        // Posted messages keep their order, so the press on the link is handled before Esc closes
        // the box.
        PostKey(self.GetSafeHwnd(), VK_ESCAPE);
    };
    EXPECT_EQ(IDCANCEL, box.DoModal());
    EXPECT_EQ(L"C:\\Target\\", target);
    EXPECT_EQ(L"this link", text);
}

// Reads the clipboard from inside the box's loop, after the messages posted before.
class CClipboardBox : public CTestBox
{
public:
    using CTestBox::CTestBox;
    // A private message that marks the place in the queue where the clipboard is to be read.
    static constexpr UINT kReadClipboard = WM_APP + 50;
    std::wstring copied;
    // The start value -1 differs from the expected 0, so a selection that was never read would
    // fail the test.
    CHARRANGE selection{-1, -1};

    // The modal loop offers each message here before it is dispatched. Everything but the private
    // message goes on to the base class, whose key handling must still work.
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (message->message != kReadClipboard)
            return CTestBox::PreTranslateMessage(message);
        if (::OpenClipboard(nullptr))
        {
            // The handle stays the clipboard's property: the text is copied while it is locked,
            // and the handle is not freed. If the clipboard cannot be opened or holds no text, the
            // string stays empty and the test fails.
            HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
            if (data != nullptr)
            {
                copied = static_cast<const wchar_t*>(::GlobalLock(data));
                ::GlobalUnlock(data);
            }
            ::CloseClipboard();
        }
        Body().GetSel(selection);
        // Ends the box with IDOK, the result that the test expects from DoModal.
        EndDialog(IDOK);
        return TRUE;
    }
};

// A posted key message does not change the keyboard state, so Ctrl has to be set in the thread's
// own key table. The high bit, 0x80, means that the key is down.
void SetControlKey(bool down)
{
    // The current table is read first so that the other keys keep their state.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

TEST_F(BigMessageBoxTest, CtrlCWithoutSelectionCopiesTheWholeText)
{
    CClipboardBox box(nullptr, L"Copy", L"Kopfzeile", L"Body text \u00FC", BigMessageBoxIcon::None,
                      BigMessageBoxFlags::None);
    box.onInit = [&](CTestBox& self) {
        // Ctrl must be down when the loop handles the C, not just when it is posted, so it is
        // released only after DoModal has returned. Left down, it would affect the tests that
        // follow.
        SetControlKey(true);
        PostKey(self.GetSafeHwnd(), 'C');
        ::PostMessageW(self.GetSafeHwnd(), CClipboardBox::kReadClipboard, 0, 0);
    };
    EXPECT_EQ(IDOK, box.DoModal());
    SetControlKey(false);
    // Searching for the two parts leaves open how the headline and the text are separated.
    EXPECT_NE(std::wstring::npos, box.copied.find(L"Kopfzeile")) << "the headline too";
    EXPECT_NE(std::wstring::npos, box.copied.find(L"Body text \u00FC"));
    EXPECT_EQ(0, box.selection.cpMin) << "the selection is as it was";
    EXPECT_EQ(0, box.selection.cpMax);
}

TEST_F(BigMessageBoxTest, BandsAreWhiteAndGreyWithTheSeparatorBetween)
{
    CTestBox box(nullptr, L"Bands", nullptr, L"Colours", BigMessageBoxIcon::None, BigMessageBoxFlags::None);
    box.onInit = [&](CTestBox& self) {
        RECT client{};
        self.GetClientRect(&client);
        RECT footer{};
        self.GetContentAndFooterRects(nullptr, &footer);
        EXPECT_EQ(self.GetLayout().footerHeight, footer.bottom - footer.top);

        HDC windowDc = ::GetDC(self.GetSafeHwnd());
        // The background is drawn into a bitmap in memory, so the pixels can be read although the
        // box is not yet on the screen.
        HDC memory = ::CreateCompatibleDC(windowDc);
        // Made to match the window's DC, because a new memory DC by itself is monochrome and would
        // yield a monochrome bitmap.
        HBITMAP bitmap = ::CreateCompatibleBitmap(windowDc, client.right, client.bottom);
        // The previous bitmap is kept and selected back later, since a bitmap must not be deleted
        // while a DC holds it.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        self.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory));
        // The separator is one pixel thick at the default DPI and grows with it, so at twice that
        // value two rows are checked.
        const int thickness = jvtlib::ScaleToDpi(1, m_dpi);
        const LONG x = client.right / 3;
        EXPECT_EQ(self.GetContentColor(), ::GetPixel(memory, x, 2));
        // The content band ends one row above the footer. The separator takes the first rows of
        // the footer itself, and the footer colour begins below it.
        EXPECT_EQ(self.GetContentColor(), ::GetPixel(memory, x, footer.top - 1));
        for (int row = 0; row < thickness; ++row)
            EXPECT_EQ(self.GetSeparatorColor(), ::GetPixel(memory, x, footer.top + row));
        EXPECT_EQ(self.GetFooterColor(), ::GetPixel(memory, x, footer.top + thickness));
        EXPECT_EQ(self.GetFooterColor(), ::GetPixel(memory, x, client.bottom - 1));
        EXPECT_EQ(jvtlib::GetDefaultVistaColors().separator, self.GetSeparatorColor());
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(self.GetSafeHwnd(), windowDc);

        // A static lying in the content band gets its colour; in the footer the footer's.
        HDC dc = ::GetDC(self.GetSafeHwnd());
        CStatic label;
        // The static starts one pixel above the footer but lies mostly inside it. It still gets
        // the content colour, so its top edge decides. Moved down by that one pixel, it gets the
        // footer's colour.
        ASSERT_TRUE(label.Create(L"STATIC", L"x", WS_VISIBLE, RECT{0, footer.top - 1, 10, footer.top + 5}, &self, 77));
        // The answer is a brush, which must not be null. The background colour is set on the DC
        // that was passed in and is read back from there.
        EXPECT_NE(0, self.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(label.GetSafeHwnd())));
        EXPECT_EQ(self.GetContentColor(), ::GetBkColor(dc));
        label.MoveWindow(RECT{0, footer.top, 10, footer.top + 5});
        self.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label.GetSafeHwnd()));
        EXPECT_EQ(self.GetFooterColor(), ::GetBkColor(dc));
        ::ReleaseDC(self.GetSafeHwnd(), dc);
        // The object is local to this callback, so its window is destroyed before the object goes
        // out of scope.
        label.DestroyWindow();
        PostKey(self.GetSafeHwnd(), VK_ESCAPE);
    };
    EXPECT_EQ(IDCANCEL, box.DoModal());
}

TEST_F(BigMessageBoxTest, DialogsGetTheMessageFontOnceTheManagerIsInstalled)
{
    LOGFONTW messageFont{};
    WORD pointSize = 0;
    // The expected face comes from the system's message font, so the test names no font of its
    // own.
    ASSERT_TRUE(jvtlib::GetMessageBoxFont(&messageFont, &pointSize));
    EXPECT_GT(pointSize, 0);
    // Installed before the box is created, because the font is examined on the finished dialog.
    AfxEnableControlContainer(new jvtlib::CFontOccManager);

    CTestBox box(nullptr, L"Font", nullptr, L"Text", BigMessageBoxIcon::None, BigMessageBoxFlags::None);
    std::wstring face;
    box.onInit = [&](CTestBox& self) {
        LOGFONTW font{};
        ::GetObjectW(self.GetFont(), sizeof(font), &font);
        // The name is copied while the box is open, since its font can be asked for only as long
        // as the window exists.
        face = font.lfFaceName;
        PostKey(self.GetSafeHwnd(), VK_ESCAPE);
    };
    box.DoModal();
    EXPECT_EQ(std::wstring(messageFont.lfFaceName), face);
}

} // namespace
