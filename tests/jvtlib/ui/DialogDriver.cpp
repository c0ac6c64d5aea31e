// dialog_driver REPORT: shows the dialog toolkit's boxes one after another for a test that
// drives them with real input (xdotool under Xvfb) and takes screenshots. Each box reports
// "ready NAME ..." with its geometry in screen coordinates once it is shown in front (the keys
// typed go to it), "size NAME ..." after every size change (F2 grows a box), "cursor NAME
// hit=CODE" when the mouse's hit test over it changes, and "result NAME ID" when it ends; the
// test waits for those lines. Every line is flushed at once.
#include <jvtlib/ui/BigMessageBox.h>
#include <jvtlib/ui/DialogFont.h>
#include <jvtlib/ui/Dpi.h>
#include <jvtlib/ui/ThemeApi.h>
#include <jvtlib/ui/ThemedBorderHelper.h>

#include <mfc/OccManager.h>
#include <mfc/WinApp.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
using jvtlib::BigMessageBoxFlags;
using jvtlib::BigMessageBoxIcon;

// Identifies the timer that waits for a box to come to the front; it ticks every 50 milliseconds
// until then.
constexpr UINT_PTR kShownTimer = 1;
constexpr UINT kShownPollMs = 50;
constexpr UINT kReadClipboard = WM_APP + 60;
// The id of the box's text control, used for its rectangle and for finding its links.
constexpr int kBodyId = 1001;
// F2 makes a box this much larger.
constexpr WPARAM kGrowKey = VK_F2;
// Pixels added to the width and height of the whole window, frame included.
constexpr SIZE kGrowBy = {80, 60};

// Opened by wmain before the first report and closed after the last box. Report uses it without a
// check.
FILE* g_report = nullptr;

void Report(const std::string& line)
{
    std::fputs((line + "\n").c_str(), g_report);
    std::fflush(g_report);
}

// Converts in two steps, first asking for the size and then filling the buffer. The length -1
// includes the terminator, so ab needs 3 bytes and is cut back to 2 at the end. If the size comes
// back as 0, the buffer holds a single NUL and the result is empty.
std::string Utf8(const std::wstring& text)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(std::strlen(utf8.c_str()));
    return utf8;
}

std::string RectText(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// Gives the colour as rrggbb. A COLORREF holds red in its lowest byte, so printing the number as
// it is would swap red and blue: RGB(255, 0, 128) must become ff0080.
std::string ColorText(COLORREF color)
{
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// A message box that reports its own life. A timer announces it once it can take keys, the message
// map catches size and cursor messages, and PreTranslateMessage handles the driver's own keys and
// messages before the base class sees them. Run shows it and writes the result.
class CDriverBox : public jvtlib::CBigMessageBox
{
public:
    // The name is widened character by character, which is right for ASCII names only. It also
    // forms the caption, for example Driver grip.
    CDriverBox(const char* name, const wchar_t* headline, const std::wstring& text, BigMessageBoxIcon icon,
               BigMessageBoxFlags flags)
        : CBigMessageBox(nullptr, (L"Driver " + std::wstring(name, name + std::strlen(name))).c_str(), headline,
                         text.c_str(), icon, flags),
          m_name(name)
    {
        // The handler captures this object, so it is valid only as long as the box itself.
        SetLinkHandler([this](std::wstring& target, std::wstring& linkText) {
            Report("link " + m_name + " target=" + Utf8(target) + " text=" + Utf8(linkText));
            return true;
        });
    }

    // The result is written after the modal loop has ended, so it follows the other lines of this
    // box.
    int Run()
    {
        const INT_PTR result = DoModal();
        Report("result " + m_name + " " + std::to_string(result));
        return static_cast<int>(result);
    }

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CBigMessageBox::OnInitDialog();
        // Timer messages come only when the queue is empty: after the box was shown.
        ::SetTimer(m_hWnd, kShownTimer, kShownPollMs, nullptr);
        return result;
    }

    BOOL PreTranslateMessage(MSG* message) override
    {
        // Window and id are both compared so that other timers pass through. The timer keeps
        // running until the box is visible and in front and is then stopped, which makes ready
        // appear once per box. Its ticks go no further than this.
        if (message->message == WM_TIMER && message->hwnd == m_hWnd && message->wParam == kShownTimer)
        {
            // Ready once it takes the keys: Wine drops those typed while no window is in front.
            if (IsWindowVisible() && ::GetForegroundWindow() == m_hWnd)
            {
                ::KillTimer(m_hWnd, kShownTimer);
                ReportGeometry("ready");
            }
            return TRUE;
        }
        if (message->message == kReadClipboard)
        {
            ReportClipboard();
            return TRUE;
        }
        if (message->message == WM_KEYDOWN && message->wParam == kGrowKey)
        {
            // A size change by input: the anchors move the body and the buttons.
            RECT window{};
            GetWindowRect(&window);
            SetWindowPos(nullptr, 0, 0, window.right - window.left + kGrowBy.cx, window.bottom - window.top + kGrowBy.cy,
                         SWP_NOMOVE | SWP_NOZORDER);
            return TRUE;
        }
        // The base class sees Ctrl+C first. The clipboard is read through a posted message, which
        // is fetched only after this key has been dealt with, whether the copy happens here or
        // when the key is dispatched.
        const BOOL handled = CBigMessageBox::PreTranslateMessage(message);
        if (message->message == WM_KEYDOWN && message->wParam == 'C' && ::GetKeyState(VK_CONTROL) < 0)
            PostMessage(kReadClipboard);
        return handled;
    }

    // Messages are looked up in this class's table first. The table points to the one of the base
    // class for those without an entry here.
    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

private:
    static const MessageMapEntry kMessageEntries[];

    void OnDriverSize(UINT type, int width, int height)
    {
        // The base class lays out the controls first, so the report shows their new places. Sizes
        // set before the box is visible are not reported.
        CBigMessageBox::OnSize(type, width, height);
        if (IsWindowVisible())
            ReportGeometry("size");
    }

    // The system's sizing mode, entered by a press on the size grip.
    // The mouse's hit test over the box, as the system asks for its cursor: HTBOTTOMRIGHT
    // (17) over the size grip. Reported when it changes; the default sets the cursor.
    bool ReportHitTest(UINT hitTest)
    {
        if (hitTest != m_lastHitTest)
            Report("cursor " + m_name + " hit=" + std::to_string(hitTest));
        // Starts at 0, the code for nowhere, so the first real hit is reported. Later messages
        // with the same code add no line.
        m_lastHitTest = hitTest;
        return false;
    }

    // Writes one line with all that a test needs to aim at the box and check it: rectangles in
    // screen coordinates, colours, DPI and layout flags.
    void ReportGeometry(const char* what)
    {
        RECT window{};
        GetWindowRect(&window);
        RECT client{};
        GetClientRect(&client);
        // The client area's corner in screen coordinates. Client positions are added to it: with
        // the corner at y 130 and the footer at 200, footer_top is 330.
        POINT origin = {0, 0};
        ClientToScreen(&origin);
        RECT footer{};
        GetContentAndFooterRects(nullptr, &footer);
        MONITORINFO monitor{};
        // GetMonitorInfo fails unless the size is filled in beforehand.
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);

        std::string line = std::string(what) + " " + m_name + " window=" + RectText(window) +
                           " client=" + RectText({origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}) +
                           " footer_top=" + std::to_string(origin.y + footer.top) +
                           " work=" + RectText(monitor.rcWork) + " dpi=" + std::to_string(jvtlib::GetWindowDpi(m_hWnd)) +
                           " margin=" + std::to_string(GetMetrics().horizontalMargin) +
                           " footer_height=" + std::to_string(footer.bottom - footer.top) +
                           " content=" + ColorText(GetContentColor()) + " footer=" + ColorText(GetFooterColor()) +
                           " separator=" + ColorText(GetSeparatorColor()) +
                           " resizable=" + std::to_string(GetLayout().resizable ? 1 : 0) +
                           " scrolls=" + std::to_string(GetLayout().textScrolls ? 1 : 0) +
                           " thickframe=" + std::to_string((GetStyle() & WS_THICKFRAME) != 0 ? 1 : 0);
        line += " body=" + ScreenRectOf(kBodyId);
        // Boxes differ in their buttons, so only those that exist get an entry.
        for (const int id : {IDOK, IDCANCEL, IDYES, IDNO})
        {
            if (GetDlgItem(id) != nullptr)
                line += " button" + std::to_string(id) + "=" + ScreenRectOf(id);
        }
        auto* body = static_cast<jvtlib::CRichEditCtrlEx*>(FromHandlePermanent(GetDlgItem(kBodyId)));
        // The link entry appears only for a text with links and gives a point to click, for the
        // first link alone. The point is found one character into the link and moved a little to
        // the right and down, off the character's corner.
        if (body != nullptr && !body->GetLinks().empty())
        {
            POINTL point{};
            body->SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), body->GetLinks()[0].first + 1);
            POINT screen = {point.x + 2, point.y + 5};
            body->ClientToScreen(&screen);
            line += " link=" + std::to_string(screen.x) + "," + std::to_string(screen.y);
        }
        Report(line);
    }

    // The rectangle is cleared first, so an id without a control reads 0,0,0,0.
    std::string ScreenRectOf(int id) const
    {
        RECT rect{};
        ::GetWindowRect(GetDlgItem(id), &rect);
        return RectText(rect);
    }

    void ReportClipboard()
    {
        std::wstring copied;
        if (::OpenClipboard(m_hWnd))
        {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT))
            {
                copied = static_cast<const wchar_t*>(::GlobalLock(data));
                ::GlobalUnlock(data);
            }
            ::CloseClipboard();
        }
        // A report is one line, so each line break character is replaced: a carriage return with a
        // line feed becomes two bars.
        for (wchar_t& c : copied)
        {
            if (c == L'\r' || c == L'\n')
                c = L'|';
        }
        Report("copied " + m_name + " " + Utf8(copied));
    }

    std::string m_name;
    UINT m_lastHitTest = 0;
};

const MessageMapEntry CDriverBox::kMessageEntries[] = {
    MessageEntry(WM_SIZE, &crack::Size<&CDriverBox::OnDriverSize>),
    MessageEntry(WM_SETCURSOR,
                 [](CWnd& box, WPARAM, LPARAM lParam, LRESULT&) {
                     // The low word of lParam carries the hit-test code. The false that comes back
                     // leaves the message to the default handling.
                     return static_cast<CDriverBox&>(box).ReportHitTest(LOWORD(lParam));
                 }),
};
// The first member links to the base class's map. Without it the box would lose the handlers it
// inherits.
const MessageMap CDriverBox::kMessageMap = {&jvtlib::CBigMessageBox::kMessageMap, kMessageEntries,
                                            std::size(kMessageEntries)};

// Numbers the lines from 1, so the last visible number tells how far a box has been scrolled.
std::wstring Lines(int count, const wchar_t* what)
{
    std::wstring text;
    for (int line = 1; line <= count; ++line)
        text += std::wstring(what) + L" " + std::to_wstring(line) + L" of a text that has to scroll in its box.\n";
    return text;
}

// Whether visual styles draw an edit control's border, and whether its classic style stays.
void ReportBorder()
{
    // The edit is a popup without WS_VISIBLE, so it never appears on the screen and no box has to
    // exist yet.
    HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_POPUP, 0, 0, 100, 30, nullptr, nullptr, nullptr,
                                  nullptr);
    jvtlib::CThemedBorderHelper border(L"EDIT", 6, 1, 4, 3, 2);
    border.Attach(edit);
    // Read after Attach, to see whether the helper left the classic border style on the window.
    const bool clientEdge = (::GetWindowLongW(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    Report("border theme_active=" + std::to_string(jvtlib::ThemeApi::IsThemeActive() ? 1 : 0) +
           " themed=" + std::to_string(border.IsThemed() ? 1 : 0) + " clientedge=" + std::to_string(clientEdge ? 1 : 0));
    ::DestroyWindow(edit);
}

class CDriverApp : public CWinApp
{
public:
    CDriverApp() : CWinApp(L"Dialog driver") {}
};

// The application object is global so that it is constructed before wmain runs and opens its first
// box.
CDriverApp theApp;

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Without a file name, or if the file cannot be created, there is nowhere to report to and the
    // program ends with 2.
    if (argc < 2 || (g_report = ::_wfopen(argv[1], L"w")) == nullptr)
        return 2;
    const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    ::CoInitialize(nullptr);
    // Comes before the first box, so that the boxes below are created with the manager in place.
    AfxEnableControlContainer(new jvtlib::CFontOccManager);

    ReportBorder();
    // The temporary box lives until the end of the full statement and thus through Run. The boxes
    // open strictly one after another, so this order is also the order of the lines in the report.
    CDriverBox("grip", L"Resizable", Lines(60, L"Line"), BigMessageBoxIcon::Warning, BigMessageBoxFlags::None).Run();
    {
        // A named object is needed where buttons are added, which has to happen before Run. None
        // of the three is marked as the default.
        CDriverBox box("buttons", nullptr, L"Which button?", BigMessageBoxIcon::Question, BigMessageBoxFlags::None);
        box.AddButton(IDYES, L"Yes", false);
        box.AddButton(IDNO, L"No", false);
        box.AddButton(IDCANCEL, L"Cancel", false);
        box.Run();
    }
    // The same box is shown twice under different names, so that each run can be ended with
    // another key and its result told apart.
    for (const char* name : {"enter", "escape"})
    {
        CDriverBox box(name, nullptr, L"Yes or no, No is the default.", BigMessageBoxIcon::Question,
                       BigMessageBoxFlags::None);
        box.AddButton(IDYES, L"Yes", false);
        box.AddButton(IDNO, L"No", true);
        box.Run();
    }
    CDriverBox("copy", L"Headline", L"Copy this text \u00E4\u00F6\u00FC.", BigMessageBoxIcon::Information,
               BigMessageBoxFlags::None)
        .Run();
    CDriverBox("link", nullptr, L"Open #LINK#the folder#C:\\Linked\\## now.", BigMessageBoxIcon::None,
               BigMessageBoxFlags::None)
        .Run();
    // Three hundred rows at a fixed size, which makes the box scroll without being resizable, the
    // counterpart of the first one.
    CDriverBox("fixed", nullptr, Lines(300, L"Row"), BigMessageBoxIcon::Error, BigMessageBoxFlags::FixedSize).Run();
    ::CoUninitialize();
    std::fclose(g_report);
    return 0;
}
