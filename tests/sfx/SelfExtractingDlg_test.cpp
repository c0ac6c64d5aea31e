// The progress dialog driven by fake worker messages; only the hand-over runs a real worker
// (the setup thread). A test subclass takes over the start message (counting it instead of
// starting an extraction), records what the window shows and answers the boxes it opens.
#include "SelfExtractingDlg.h"

#include "LogCapture.h"
#include "MessageBoxHook.h"
#include "ModalAnswer.h"
#include "RunTestSupport.h"
#include "support/DialogActivationHook.h"
#include "support/FailingDialogCreation.h"
#include "support/WindowTestSupport.h"
#include "res/ResourceIds.h"

#include <jvtlib/io/SystemErrorText.h>
#include <jvtlib/localization/MemStringResources.h>
#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/ScopeExit.h>
#include <jvtlib/text/StringUtils.h>
#include <jvtlib/ui/BigMessageBox.h>

#include <mfc/WinApp.h>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>
#include <richedit.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
using jvtlib_test::AnswerDialog;
using jvtlib_test::kCloseBox;
using jvtlib_test::kEscapeKey;
using jvtlib_test::PressButton;

// Handled by the test subclass only: records what the window shows at that moment.
constexpr UINT kSnapshotMessage = WM_APP + 100;
// Upper limit for the wait in OnSetText. A dialog that changes its title before it has replied to
// the sender waits this long once, and m_titleHoldTimedOut then fails the test instead of leaving
// it hanging.
constexpr DWORD kReplyTimeoutMs = 5000;

// One message box as DoMessageBox received it. The type keeps the complete flag word, so a test
// can compare it whole or mask it with MB_ICONMASK when just the icon matters.
struct ShownBox
{
    std::wstring text;
    UINT type;
};

// The application object of the tests: AfxMessageBox lands here and is answered from a script,
// or, with throughHook, shown through the launcher's message-box hook.
class ScriptedApp : public CWinApp
{
public:
    ScriptedApp() : CWinApp(L"Editor") {}

    // Records the box first, so a box whose window then fails to appear still counts in boxes.
    // After that the answer comes from the real hook or from the script. The reference given to
    // onShow points into the vector and is valid until the next box is recorded.
    int DoMessageBox(const wchar_t* prompt, UINT type, UINT) override
    {
        boxes.push_back({prompt, type});
        if (onShow)
            onShow(boxes.back());
        // This path ignores the script and passes UiLevel::Normal whatever level m_settings holds,
        // so a real window is attempted and creation failures or a pending WM_QUIT can take
        // effect.
        if (throughHook)
            return ShowLoggedMessageBox(prompt, type, 0, UiLevel::Normal, nullptr);
        // A test that expects nothing but plain error boxes needs no script: an empty queue acts
        // like a click on OK.
        if (answers.empty())
            return IDOK;
        // Answers are used up in the order the boxes appear. With {0, IDOK} the first box gets 0
        // and the second IDOK; a box that is skipped leaves its answer to the next one.
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<ShownBox> boxes;
    // Outlives a single case of a table test, so a case that depends on the script assigns the
    // whole queue again.
    std::deque<int> answers;
    // Stays set until changed; tables that mix both ways assign it in each pass.
    bool throughHook = false;
    // Called with each box before it is answered.
    std::function<void(const ShownBox&)> onShow;
};

// The string table of the tests; reading the one key throws, as an exhausted memory would.
class StringsThatFailAt : public jvtlib::MemStringResources
{
public:
    // Fails for the one key and leaves other lookups to the base class, because the error box that
    // follows the failure must still be able to read its own text.
    std::wstring GetString(const std::wstring& key) const override
    {
        if (key == failingKey)
            throw std::bad_alloc();
        return jvtlib::MemStringResources::GetString(key);
    }

    // Belongs to the fixture and so survives from one case to the next; the tests that use it
    // assign it in each pass, before the dialog is built.
    std::wstring failingKey;
};

// How a question fails in a case: its window cannot be made, or making it throws (both
// through the framework's creation seam), its handler throws (the case says where), or the
// progress window is destroyed under it.
enum class QuestionFailure
{
    // Reported as the Win32 error of the missing window class, wrapped into an HRESULT.
    NoWindow,
    // Reported as E_OUTOFMEMORY, the same value a std::bad_alloc in a handler ends up with.
    CreationThrows,
    // Has nothing to do with window creation: the cases bring it about with
    // StringsThatFailAt::failingKey or m_passwordReadFails, and FailingQuestion stays idle.
    HandlerThrows,
    // Brought about by the test's onShow callback, which destroys the progress window while the
    // question is being answered.
    WindowDestroyed,
};

// The creation seam of a case; Arm makes every dialog created from then on fail, for the
// two failures of creation only.
class FailingQuestion
{
public:
    // Starts unarmed so that the progress dialog itself can still be created. For HandlerThrows
    // and WindowDestroyed the seam is set up as NoWindow too, which has no effect because Arm does
    // nothing for them.
    explicit FailingQuestion(QuestionFailure failure)
        : m_failure(failure),
          m_creation(failure == QuestionFailure::CreationThrows ? jvtlib_test::CreationFailure::Throw
                                                                : jvtlib_test::CreationFailure::NoWindow,
                     false)
    {
    }

    bool FailsCreation() const noexcept
    {
        return m_failure == QuestionFailure::NoWindow || m_failure == QuestionFailure::CreationThrows;
    }
    // Has to be called once the progress window exists, which is why the tests call it from
    // m_onStart. Armed earlier, it would make the progress window fail instead of the question.
    void Arm() noexcept
    {
        if (FailsCreation())
            m_creation.Arm();
    }
    // Counts the dialogs that failed to be created. It stays 0 for the failures that Arm ignores,
    // so the tests can tell a failed creation from a throwing handler.
    int Failures() const noexcept { return m_creation.Failures(); }

private:
    QuestionFailure m_failure;
    jvtlib_test::FailingDialogCreation m_creation;
};

// A copy of the window's state taken during the modal run. The tests check it after DoModal has
// returned, when the window and its controls can no longer be asked.
struct Snapshot
{
    std::wstring title;
    std::wstring status;
    int position = -1;
    bool visible = false;
    bool cancelEnabled = false;
    bool hasTaskbarList = false;
};

// Puts its own message map in front of the dialog's. An entry here sees the message first and then
// swallows it (the start message), passes it to the dialog's own handler (progress) or returns
// false to let default processing go on (show and title). The using lines make members of the base
// class available to the tests.
class CTestSelfExtractingDlg : public CSelfExtractingDlg
{
public:
    using CSelfExtractingDlg::CSelfExtractingDlg;
    using CSelfExtractingDlg::IsExtractionStopRequested;
    using CSelfExtractingDlg::IsWorkerRunning;

    // Counts every start message, while m_onStart and the real run react to the first one alone. A
    // dialog that posted the start twice would therefore show up as 2 without extracting twice.
    int m_startCount = 0;
    // Taken before m_onStart runs, since that callback may hide the window itself.
    bool m_visibleAtStart = false;
    // Once set it stays set, so it also catches a window that flashed up between two snapshots.
    bool m_everShown = false;
    // One entry for each kSnapshotMessage, in the order they were handled. The tests assert the
    // size before they index into it.
    std::vector<Snapshot> m_snapshots;
    // Runs on the first WM_START_EXTRACT, in place of the extraction.
    std::function<void(CTestSelfExtractingDlg&)> m_onStart;
    // The next title change waits until this event is set (or the time-out passed).
    HANDLE m_holdNextTitleUntil = nullptr;
    // Also stays false when no title change was held at all, so a test has to check the resulting
    // title as well.
    bool m_titleHoldTimedOut = false;
    // Replaces the start of the setup thread when set.
    std::function<bool(const SetupThreadParams&)> m_startSetupThread;
    // The start message also starts the real run (after m_onStart), with its folder choice.
    bool m_realStart = false;
    // Called with each progress report before the dialog's own handling.
    std::function<void(CTestSelfExtractingDlg&, int perMille)> m_onProgress;
    // The folder picker throws this failure instead of showing; S_OK shows it.
    HRESULT m_folderPickerFailure = S_OK;
    // Once the password dialog has ended, taking its text throws.
    bool m_passwordReadFails = false;

protected:
    // The framework starts its lookup at the returned map. This one links to
    // CSelfExtractingDlg::kMessageMap as its parent, so messages without an entry here still reach
    // the dialog's own handlers.
    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }

    // A replacement can return false, as if no thread could be started, or throw. Without one the
    // real setup thread runs.
    bool StartSetupThread(const SetupThreadParams& params) override
    {
        return m_startSetupThread ? m_startSetupThread(params) : CSelfExtractingDlg::StartSetupThread(params);
    }

    CString ShowFolderPicker(const CString& initialFolder, const CString& title) override
    {
        // S_OK does not count as FAILED, so the real picker is the default. The HRESULT travels as
        // the code of a std::system_error, which lets a test choose the reason of the failure.
        if (FAILED(m_folderPickerFailure))
            throw std::system_error(static_cast<int>(m_folderPickerFailure), std::system_category(), "no picker");
        return CSelfExtractingDlg::ShowFolderPicker(initialFolder, title);
    }

    ModalAnswer AskPassword(std::wstring& password) override
    {
        // The real dialog runs to its end before the throw. The failure thus hits after the user
        // pressed OK, when an answer exists but can no longer be delivered; throwing first would
        // test a dialog that was never shown.
        const ModalAnswer answer = CSelfExtractingDlg::AskPassword(password);
        if (m_passwordReadFails)
            throw std::bad_alloc();
        return answer;
    }
    static const MessageMap kMessageMap;

private:
    static const MessageMapEntry kMessageEntries[];

    // The progress dialog's own handler of the message.
    bool DispatchToDialog(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        // The search begins at the base class's map on purpose. Starting at this class's map would
        // find the test handler again, which would call itself without end.
        const MessageMapEntry* entry = FindMessageEntry(&CSelfExtractingDlg::kMessageMap, message, wParam, lParam);
        return entry != nullptr && entry->handler(*this, wParam, lParam, result);
    }

    // Takes the place of the dialog's start handler. The order matters: count, note the
    // visibility, run the test's callback, and then start the real extraction if the test asked
    // for it.
    LRESULT OnStartCounted(WPARAM wParam, LPARAM lParam)
    {
        ++m_startCount;
        m_visibleAtStart = IsWindowVisible() != FALSE;
        // Runs on the dialog's thread inside its message loop. Messages the callback posts are
        // handled after it returns, in the order they were posted, which lets a test script a
        // whole run in advance.
        if (m_startCount == 1 && m_onStart)
            m_onStart(*this);
        LRESULT result = 0;
        // Comes after m_onStart so that a failure armed there is in place before the worker can
        // ask its first question.
        if (m_startCount == 1 && m_realStart)
            DispatchToDialog(WM_START_EXTRACT, wParam, lParam, result);
        return 0;
    }

    // Calls the test's callback before the dialog's handler and therefore before the dialog
    // replies. The sending worker is still blocked in SendMessage at that moment, so the callback
    // can end the run at a known point.
    static bool OnProgress(CWnd& dialog, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        auto& self = static_cast<CTestSelfExtractingDlg&>(dialog);
        if (self.m_onProgress)
            self.m_onProgress(self, static_cast<int>(lParam));
        return self.DispatchToDialog(WM_EXTRACT_PROGRESS, wParam, lParam, result);
    }

    // Reads the controls on the dialog's own thread. Posted behind the messages under test, it is
    // handled after them and sees their result.
    LRESULT OnSnapshot(WPARAM, LPARAM)
    {
        Snapshot snapshot;
        GetWindowText(snapshot.title);
        wchar_t status[256] = {};
        ::GetDlgItemTextW(m_hWnd, IDC_STATUS_TEXT, status, static_cast<int>(std::size(status)));
        snapshot.status = status;
        // The bar counts in thousandths, so 999 is just short of full and 1000 is full.
        snapshot.position = static_cast<int>(::SendMessageW(GetDlgItem(IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0));
        snapshot.visible = IsWindowVisible() != FALSE;
        snapshot.cancelEnabled = ::IsWindowEnabled(GetDlgItem(IDCANCEL)) != FALSE;
        snapshot.hasTaskbarList = GetTaskbarList() != nullptr;
        m_snapshots.push_back(snapshot);
        return 0;
    }

    // The two below leave the message to the default processing afterwards.
    static bool OnShowWindow(CWnd& dialog, WPARAM show, LPARAM, LRESULT&)
    {
        // WM_SHOWWINDOW also announces hiding, with a zero wParam; that must not count as shown.
        if (show != FALSE)
            static_cast<CTestSelfExtractingDlg&>(dialog).m_everShown = true;
        return false;
    }

    // Blocks the dialog's thread just before its title changes. The event is set by a thread that
    // first needs the reply to its progress message, so the wait ends early only if the dialog
    // replied before touching its window.
    static bool OnSetText(CWnd& dialog, WPARAM, LPARAM, LRESULT&)
    {
        auto& self = static_cast<CTestSelfExtractingDlg&>(dialog);
        if (self.m_holdNextTitleUntil != nullptr)
        {
            HANDLE event = self.m_holdNextTitleUntil;
            // Cleared before waiting, so one title change is held and later ones pass at once.
            self.m_holdNextTitleUntil = nullptr;
            // A wait that fails counts as a time-out too, because only WAIT_OBJECT_0 proves that
            // the event was set.
            self.m_titleHoldTimedOut = ::WaitForSingleObject(event, kReplyTimeoutMs) != WAIT_OBJECT_0;
        }
        return false;
    }
};

// Handlers that return an LRESULT go through crack::Message. The static functions are entered
// directly because they return a bool themselves and can thus say that the message is not finished
// with.
const MessageMapEntry CTestSelfExtractingDlg::kMessageEntries[] = {
    MessageEntry(WM_START_EXTRACT, &crack::Message<&CTestSelfExtractingDlg::OnStartCounted>),
    MessageEntry(kSnapshotMessage, &crack::Message<&CTestSelfExtractingDlg::OnSnapshot>),
    MessageEntry(WM_SHOWWINDOW, &CTestSelfExtractingDlg::OnShowWindow),
    MessageEntry(WM_SETTEXT, &CTestSelfExtractingDlg::OnSetText),
    MessageEntry(WM_EXTRACT_PROGRESS, &CTestSelfExtractingDlg::OnProgress),
};
// The first member is the parent map, which chains this table to the dialog's own.
const MessageMap CTestSelfExtractingDlg::kMessageMap = {&CSelfExtractingDlg::kMessageMap, kMessageEntries,
                                                        std::size(kMessageEntries)};

// Returns at most 511 characters and cuts longer text without notice. The buffer starts zeroed, so
// a missing control gives an empty string.
std::wstring GetDlgItemString(HWND window, int id)
{
    wchar_t text[512] = {};
    ::GetDlgItemTextW(window, id, text, static_cast<int>(std::size(text)));
    return text;
}

// Like GetDlgItemString, but for the window's own title, with the same limit of 511 characters.
std::wstring GetWindowString(HWND window)
{
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

// As a mouse click does: the button takes the focus first, which tells a rich-text box's
// button 1 from Enter (IDOK ends such a box with the focused button's id).
void ClickButtonWindow(HWND box, int id)
{
    ::PostMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0);
}

// Whether the first occurrence of the text in the rich edit is shown as a link.
bool IsLinkText(HWND richEdit, const std::wstring& text)
{
    FINDTEXTEXW find{};
    // The range from 0 to -1 covers the whole text. On success the control fills chrgText with the
    // place of the match, which is then selected, so the call changes the selection of the box.
    find.chrg = {0, -1};
    find.lpstrText = text.c_str();
    if (::SendMessageW(richEdit, EM_FINDTEXTEXW, FR_DOWN, reinterpret_cast<LPARAM>(&find)) < 0)
        return false;
    ::SendMessageW(richEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&find.chrgText));
    CHARFORMAT2W format{};
    // The control tells the versions of this structure apart by its size, so it must be set before
    // the message is sent.
    format.cbSize = sizeof(format);
    ::SendMessageW(richEdit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // The mask bit says that the link attribute is the same throughout the selection, the effect
    // bit that it is on. Both together mean the complete text is a link; a text that is linked in
    // part does not pass.
    return (format.dwMask & CFM_LINK) != 0 && (format.dwEffects & CFE_LINK) != 0;
}

using BoxAnswerer = jvtlib_test::DialogActivationHook;

// Holds what a dialog needs from outside: application object, strings, settings and a thread that
// can play the worker. GoogleTest builds a new fixture for each test but not for each case of a
// table, so the loops reset whatever an earlier case changed.
class SelfExtractingDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the common control classes, the progress bar among them. Without this the
        // dialog template could not create its bar.
        const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        // Takes whole percent and prints a single percent sign for the doubled one. A report of
        // 999 thousandths reads "99 % Extracting...".
        m_strings.SetString(L"SfxProgressTitle", L"%d %% Extracting...");
        m_strings.SetString(L"SfxProgressText", L"Preparing files for installation...");
        m_strings.SetString(L"StartSetup", L"Starting installation...");
        m_strings.SetString(L"DeletingTempFiles", L"Deleting temporary files...");
        m_strings.SetString(L"Cancel", L"Cancel");
        m_strings.SetString(L"VerifyCancel", L"Do you really want to cancel the installation?");
        m_strings.SetString(L"SfxErrorExtract", L"The installation files could not be extracted.");
        m_strings.SetString(L"ExtractSuccess",
                            L"The installation files have been successfully extracted into the folder:");
        m_strings.SetString(L"OK", L"OK");
        m_strings.SetString(L"OverwriteAllQuestion", L"Overwrite all existing files?");
        m_strings.SetString(L"OverwriteAllButton", L"Overwrite all");
        m_strings.SetString(L"ChooseTempDir", L"Choose a location with enough space to temporary store the "
                                              L"installation files (%s).");
        // Maps each unit key to its first letter and a B, so "MiB" is shown as "MB"; the disk-full
        // tests expect "20.0 MB" for this reason.
        for (const wchar_t* unit : {L"KiB", L"MiB", L"GiB", L"TiB"})
            m_strings.SetString(unit, std::wstring(1, unit[0]) + L"B");
        m_strings.SetString(L"SelectTargetDir", L"Choose destination location");
        m_settings.productName = L"Editor";
        // A default for tests that never touch the disk. Tests that run a real worker or check for
        // deletion set a folder of their own below a TempFolder.
        m_settings.extractFolder = L"C:\\Users\\Test\\Editor\\";
    }

    void TearDown() override
    {
        // An ASSERT leaves a test early and can skip its own join. Destroying a std::thread that
        // is still joinable would terminate the whole test program.
        if (m_driver.joinable())
            m_driver.join();
    }

    ScriptedApp m_app;
    StringsThatFailAt m_strings;
    SfxSettings m_settings;
    std::thread m_driver;
};

// The start handler and the snapshot check single moments, while m_everShown covers the whole run;
// together they rule out even a short appearance of the window.
TEST_F(SelfExtractingDlgTest, HiddenRunIsNeverShownAndPostsTheStartOnce)
{
    for (const UiLevel level : {UiLevel::Minimal, UiLevel::Silent})
    {
        SCOPED_TRACE(static_cast<int>(level));
        m_settings.uiLevel = level;
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) {
            // A second start message would be queued before this one.
            self.PostMessage(kSnapshotMessage);
            self.PostMessage(WM_EXTRACT_CANCELLED);
        };

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(1, dialog.m_startCount);
        // Taken while the start message was handled, before the callback posted anything.
        EXPECT_FALSE(dialog.m_visibleAtStart);
        EXPECT_FALSE(dialog.m_everShown);
        ASSERT_EQ(1u, dialog.m_snapshots.size());
        EXPECT_FALSE(dialog.m_snapshots[0].visible);
        EXPECT_EQ(exit_code::kUserExit, dialog.GetExitCode());
        // The window must be gone once DoModal returns, also for the hidden run, which creates its
        // window itself.
        EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
    }
}

TEST_F(SelfExtractingDlgTest, ShownRunPostsTheStartOnFirstShowOnly)
{
    struct Case
    {
        const char* name;
        UiLevel level;
        bool pretty;
    };
    const Case cases[] = {
        {"basic, plain", UiLevel::Basic, false},
        {"normal, pretty", UiLevel::Normal, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_settings.uiLevel = c.level;
        m_settings.prettyWindow = c.pretty;
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) {
            // Hiding and showing again sends WM_SHOWWINDOW twice more. A dialog that posted its
            // start on each show would queue another start ahead of the cancel message below, and
            // the count would be 2.
            self.ShowWindow(SW_HIDE);
            self.ShowWindow(SW_SHOW);
            self.PostMessage(kSnapshotMessage);
            self.PostMessage(WM_EXTRACT_CANCELLED);
        };

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(1, dialog.m_startCount);
        EXPECT_TRUE(dialog.m_visibleAtStart);
        ASSERT_EQ(1u, dialog.m_snapshots.size());
        // No progress has been reported at this point, so the title must already have been
        // formatted with 0 when the window came up.
        EXPECT_EQ(L"0 % Extracting...", dialog.m_snapshots[0].title);
        EXPECT_EQ(exit_code::kUserExit, dialog.GetExitCode());
    }
}

TEST_F(SelfExtractingDlgTest, WindowThatCannotBeCreatedEndsWithExtractFailedAndSaysWhy)
{
    // The shown run (the framework's modal run) and the hidden one (its own creation); the
    // hook decides by the level whether the box shows.
    for (const UiLevel level : {UiLevel::Normal, UiLevel::Basic, UiLevel::Minimal, UiLevel::Silent})
    {
        SCOPED_TRACE(static_cast<int>(level));
        m_settings.uiLevel = level;
        m_app.boxes.clear();
        // The class is removed after the dialog object is built, and the removal has to succeed in
        // each of the four passes. The class therefore has to be registered anew for each dialog;
        // removing it earlier would not reliably stop the window from being made.
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        // Both templates name the dialog's own class: without it no window can be made.
        ASSERT_TRUE(::UnregisterClassW(L"" SFX_DIALOG_CLASS_NAME, ::GetModuleHandleW(nullptr)));

        const INT_PTR result = dialog.DoModal();
        // Neither of the two normal results may come back, so a caller cannot mistake the failure
        // for a finished or a cancelled run. The reason is in the exit code.
        EXPECT_NE(IDOK, result);
        EXPECT_NE(IDCANCEL, result);
        EXPECT_EQ(0, dialog.m_startCount);
        EXPECT_EQ(exit_code::kExtractFailed, dialog.GetExitCode()) << "a run that did nothing must not succeed";
        ASSERT_EQ(1u, m_app.boxes.size());
        EXPECT_EQ(L"The installation files could not be extracted.", m_app.boxes[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes[0].type & MB_ICONMASK);
    }
}

// The driver thread plays the worker and sends a report. While the dialog holds its title change,
// the driver must get its reply and set the event; only then does the title change and the
// snapshot follow.
TEST_F(SelfExtractingDlgTest, ProgressIsRepliedBeforeTheWindowChanges)
{
    CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
    // A manual-reset event that starts unset: it stays set once the reply has arrived, even if the
    // dialog begins to wait later.
    const jvtlib::UniqueHandle repliedEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE replied = repliedEvent.get();
    // Starts at -1, so that the expected 0 can only come from a real reply.
    LRESULT reply = -1;
    dialog.m_onStart = [&](CTestSelfExtractingDlg& self) {
        // The title change waits for the worker to have its reply: without the early
        // reply the two would wait for each other until the time-out.
        self.m_holdNextTitleUntil = replied;
        HWND window = self.GetSafeHwnd();
        m_driver = std::thread([window, replied, &reply] {
            // Sent from another thread, this call blocks until the dialog's thread replies or its
            // handler returns.
            reply = ::SendMessageW(window, WM_EXTRACT_PROGRESS, 0, 999);
            ::SetEvent(replied);
            ::SendMessageW(window, kSnapshotMessage, 0, 0);
            ::PostMessageW(window, WM_EXTRACT_CANCELLED, 0, 0);
        });
    };

    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // Joined before reply is read, since the driver writes it, and before the event handle it uses
    // goes out of scope.
    m_driver.join();
    EXPECT_EQ(0, reply);
    EXPECT_FALSE(dialog.m_titleHoldTimedOut);
    ASSERT_EQ(1u, dialog.m_snapshots.size());
    // 999 thousandths are 99.9 percent. The title cuts this to 99, so it does not claim 100 before
    // the run is complete, while the bar keeps the full 999.
    EXPECT_EQ(L"99 % Extracting...", dialog.m_snapshots[0].title);
    EXPECT_EQ(999, dialog.m_snapshots[0].position);
}

TEST_F(SelfExtractingDlgTest, CancelAsksAndOnlyYesDisablesCancelWhileTheRunGoesOn)
{
    struct Case
    {
        const char* name;
        int answer;
        bool cancelEnabledAfter;
    };
    const Case cases[] = {
        {"yes", IDYES, false},
        {"no", IDNO, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        // Assigned anew for each case, so an unused answer of the last one cannot slip into this
        // one.
        m_app.answers = {c.answer};
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) {
            // The same message a click on the Cancel button sends. The scripted box answers at
            // once, so the snapshot queued behind it sees the state after the answer.
            self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            self.PostMessage(kSnapshotMessage);
            self.PostMessage(WM_EXTRACT_CANCELLED);
        };

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        ASSERT_EQ(1u, m_app.boxes.size());
        EXPECT_EQ(L"Do you really want to cancel the installation?", m_app.boxes[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), m_app.boxes[0].type);
        // The cancel question did not end the run; the worker's cancel message did.
        ASSERT_EQ(1u, dialog.m_snapshots.size());
        EXPECT_EQ(c.cancelEnabledAfter, dialog.m_snapshots[0].cancelEnabled);
        // The same in both cases, although the user said No in one of them: the posted
        // WM_EXTRACT_CANCELLED decides the exit code here, not the answer to the question.
        EXPECT_EQ(exit_code::kUserExit, dialog.GetExitCode());
    }
}

TEST_F(SelfExtractingDlgTest, SetupFinishedGivesTheExitCodeOfItsStatus)
{
    struct Case
    {
        const char* name;
        WPARAM installerExitCode;
        SetupRunStatus status;
        int expectedExitCode;
    };
    // With Ran, the installer's code is passed on as an int: 3010 stays 3010 and 0xFFFFFFFF
    // becomes -1. With Cancelled and Failed, the exit code is fixed by the status and the
    // installer's value, 0 in these cases, does not appear.
    const Case cases[] = {
        {"ran", 3010, SetupRunStatus::Ran, 3010},
        {"ran with all bits set", 0xFFFFFFFFu, SetupRunStatus::Ran, -1},
        {"launch refused", 0, SetupRunStatus::Cancelled, exit_code::kUserExit},
        {"failed without exception", 0, SetupRunStatus::Failed, exit_code::kLaunchFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [&c](CTestSelfExtractingDlg& self) {
            self.PostMessage(WM_SETUP_STARTED);
            self.PostMessage(kSnapshotMessage);
            self.PostMessage(WM_SETUP_FINISHED, c.installerExitCode, static_cast<LPARAM>(c.status));
        };

        // A refused or failed launch ends with IDOK as well, whereas a failed extraction ends with
        // IDCANCEL. Only the exit code tells whether the setup succeeded.
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_EQ(c.expectedExitCode, dialog.GetExitCode());
        ASSERT_EQ(1u, dialog.m_snapshots.size());
        EXPECT_FALSE(dialog.m_snapshots[0].visible);  // hidden while the installer runs
        // The status alone opens no box, not even Failed; in these cases it shows in nothing but
        // the exit code.
        EXPECT_TRUE(m_app.boxes.empty());
    }
}

TEST_F(SelfExtractingDlgTest, HandOverStartsTheSetupThreadWhoseFailureEndsWithLaunchFailed)
{
    // The real setup thread, with a setup program that does not exist.
    sfx_test::TempFolder temp;
    const std::wstring extractFolder = temp / L"run\\";
    ::CreateDirectoryW(extractFolder.c_str(), nullptr);
    m_settings.extractFolder = extractFolder;
    m_settings.setupFileName = L"missing-setup.exe";
    CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
    // The snapshot is already queued when WM_EXTRACT_DONE is handled. It therefore comes before
    // any message the setup thread posts later and shows the window between hand-over and failure.
    dialog.m_onStart = [](CTestSelfExtractingDlg& self) {
        self.PostMessage(WM_EXTRACT_DONE);
        self.PostMessage(kSnapshotMessage);
    };

    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(exit_code::kLaunchFailed, dialog.GetExitCode());
    ASSERT_EQ(1u, dialog.m_snapshots.size());
    EXPECT_EQ(L"Starting installation...", dialog.m_snapshots[0].status);
    // Once the setup is being started there is nothing left to cancel, so the button must be
    // disabled.
    EXPECT_FALSE(dialog.m_snapshots[0].cancelEnabled);
    EXPECT_EQ(1000, dialog.m_snapshots[0].position);
    ASSERT_EQ(1u, m_app.boxes.size());
    EXPECT_NE(std::wstring::npos, m_app.boxes[0].text.find(L"missing-setup.exe")) << m_app.boxes[0].text;
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes[0].type);
    EXPECT_FALSE(sfx_test::Exists(extractFolder)) << "the setup thread deletes the folder after a failure";
}

TEST_F(SelfExtractingDlgTest, HandOverThatCannotStartTheSetupDeletesTheFolderAndSaysWhy)
{
    struct Case
    {
        const char* name;
        // Takes the place of StartSetupThread, so no thread exists in these cases and the dialog
        // itself has to clean up and report.
        std::function<bool(const SetupThreadParams&)> start;
        // Compared with the beginning of the box text, so details may follow it. The thrown "No
        // setup today" is expected with a full stop after it.
        const wchar_t* expectedText;
    };
    const Case cases[] = {
        {"no thread",
         [](const SetupThreadParams&) {
             ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
             return false;
         },
         L"The setup could not be started."},
        {"the hand-over throws",
         [](const SetupThreadParams&) -> bool { throw std::runtime_error("No setup today"); },
         L"No setup today."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        sfx_test::TempFolder temp;
        const std::wstring extractFolder = temp / L"zblrun\\";
        ASSERT_TRUE(::CreateDirectoryW(extractFolder.c_str(), nullptr));
        // With a file inside, the folder can only be removed together with its content; removing
        // an empty directory would not be enough.
        sfx_test::WriteAll(extractFolder + L"setup.exe", "extracted");
        m_settings.extractFolder = extractFolder;
        m_settings.setupFileName = L"setup.exe";
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_startSetupThread = c.start;
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) { self.PostMessage(WM_EXTRACT_DONE); };

        // The hand-over fails without a setup thread to send WM_SETUP_FINISHED, and the run still
        // has to end by itself.
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_EQ(exit_code::kLaunchFailed, dialog.GetExitCode());
        EXPECT_FALSE(sfx_test::Exists(extractFolder)) << "nothing of the run is left behind";
        ASSERT_EQ(1u, m_app.boxes.size());
        EXPECT_EQ(0u, m_app.boxes[0].text.find(c.expectedText)) << m_app.boxes[0].text;
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes[0].type);
    }
}

TEST_F(SelfExtractingDlgTest, ExtractionErrorIsReportedUnlessSilentAndTheFailureEndsTheRun)
{
    struct Case
    {
        const char* name;
        UiLevel level;
        std::size_t expectedBoxes;
    };
    const Case cases[] = {
        {"normal", UiLevel::Normal, 1},
        {"silent", UiLevel::Silent, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        m_settings.uiLevel = c.level;
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) {
            ExtractError error(ExtractErrorKind::OtherError, 0x1234, L"can't decompress folder");
            // Sent and not posted because the record lives on this function's stack: the handler
            // must be done with it before the call returns.
            self.SendMessage(WM_EXTRACT_ERROR, reinterpret_cast<WPARAM>(&error));
            self.PostMessage(WM_EXTRACT_FAILED);
        };

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(exit_code::kExtractFailed, dialog.GetExitCode());
        // The level decides about the box alone. The silent run fails with the same exit code as
        // the normal one.
        ASSERT_EQ(c.expectedBoxes, m_app.boxes.size());
        if (c.expectedBoxes != 0)
        {
            // The box joins the general text, an empty line and the detail of the record. The code
            // is padded to eight hex digits, so 0x1234 reads 0x00001234.
            EXPECT_EQ(L"The installation files could not be extracted.\n\ncan't decompress folder (0x00001234)",
                      m_app.boxes[0].text);
            EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes[0].type);
        }
    }
}

TEST_F(SelfExtractingDlgTest, ExtractOnlySuccessLinksTheFolderAndEndsWithZero)
{
    sfx_test::TempFolder temp;
    const std::wstring existing = temp / L"Editor Files\\";
    ASSERT_TRUE(::CreateDirectoryW(existing.c_str(), nullptr));
    struct Case
    {
        const char* name;
        std::wstring folder;
        const wchar_t* shown;  // the folder as the box shows it
        bool linked;
    };
    const Case cases[] = {
        {"existing folder: its name, linked", existing, L"Editor Files", true},
        // No shell item for a missing folder: no display name, so the plain path.
        {"missing folder: the path as text", L"C:\\Users\\Test\\Missing\\", L"C:\\Users\\Test\\Missing\\", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_settings.extractOnly = true;
        m_settings.extractFolder = c.folder;
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) { self.PostMessage(WM_EXTRACT_DONE); };
        std::wstring body;
        std::wstring button;
        bool linked = false;
        // Runs while the box is open and reads everything from it first, because the button press
        // at the end closes it.
        BoxAnswerer answerer([&](HWND box) {
            body = GetDlgItemString(box, jvtlib::kBigMessageBoxBodyId);
            button = GetDlgItemString(box, IDOK);
            // The text is searched for in the control itself, so a folder that is shown but not
            // linked gives false here, although the check of the body passes.
            linked = IsLinkText(::GetDlgItem(box, jvtlib::kBigMessageBoxBodyId), c.shown);
            // Sent directly from inside the box's own loop, so it shows the progress window as it
            // stands behind the box. The run ends right after the box closes, which would be too
            // late for a snapshot.
            dialog.SendMessage(kSnapshotMessage);
            PressButton(box, IDOK);
        });

        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_TRUE(answerer.DialogSeen());
        EXPECT_EQ(0, dialog.GetExitCode());
        EXPECT_EQ(0u, body.find(L"The installation files have been successfully extracted into the folder:"))
            << body;
        EXPECT_NE(std::wstring::npos, body.find(c.shown)) << body;
        // The link markup must have been turned into formatting; it may not appear as text in
        // either case.
        EXPECT_EQ(std::wstring::npos, body.find(L"<LINK")) << body;
        EXPECT_EQ(c.linked, linked);
        EXPECT_EQ(L"OK", button);
        ASSERT_EQ(1u, dialog.m_snapshots.size());
        EXPECT_EQ(1000, dialog.m_snapshots[0].position);
        EXPECT_EQ(L"100 % Extracting...", dialog.m_snapshots[0].title);
    }
}

TEST_F(SelfExtractingDlgTest, SuccessBoxThatCannotBeShownIsLoggedAndTheRunStillEndsWithZero)
{
    m_settings.extractOnly = true;
    // Created unarmed: the progress dialog needs its window, and only the success box after it is
    // to fail.
    jvtlib_test::FailingDialogCreation failing(jvtlib_test::CreationFailure::NoWindow, false);
    CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
    dialog.m_onStart = [&failing](CTestSelfExtractingDlg& self) {
        failing.Arm();
        self.PostMessage(WM_EXTRACT_DONE);
    };
    // Has to be alive while DoModal runs, since it collects what is logged during that time.
    sfx_test::LogCapture capture;

    // The box is only a notice. Failing to show it must not turn a finished extraction into a
    // failed one.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(0, dialog.GetExitCode()) << "the files were extracted";
    EXPECT_EQ(1, failing.Failures());
    EXPECT_TRUE(capture.Contains(L"4|The success box gave no answer: its window could not be created"))
        << capture.Text();
}

TEST_F(SelfExtractingDlgTest, SilentExtractOnlyRunEndsWithoutSuccessBox)
{
    m_settings.extractOnly = true;
    m_settings.uiLevel = UiLevel::Silent;
    CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
    dialog.m_onStart = [](CTestSelfExtractingDlg& self) { self.PostMessage(WM_EXTRACT_DONE); };
    std::wstring boxText;
    // No box is expected. Should one open all the same, it is read and closed here, so that the
    // test fails with its text instead of waiting for a click.
    BoxAnswerer answerer([&](HWND box) {
        boxText = GetDlgItemString(box, jvtlib::kBigMessageBoxBodyId);
        PressButton(box, IDOK);
    });

    EXPECT_EQ(IDOK, dialog.DoModal());
    // Windows left over from earlier tests may get activated; only a success box counts.
    EXPECT_EQ(std::wstring::npos, boxText.find(L"successfully extracted"))
        << "a scripted silent extraction must not wait for a click";
    EXPECT_EQ(0, dialog.GetExitCode());
}

TEST_F(SelfExtractingDlgTest, OverwriteAnswerFollowsModeLevelAndUser)
{
    struct Case
    {
        const char* name;
        bool extractOnly;
        UiLevel level;
        // 1 is the button that overwrites all and 2 the one that cancels.
        int click;  // 0: no box expected
        OverwriteAnswer expected;
    };
    const Case cases[] = {
        {"installing keeps the file unasked", false, UiLevel::Normal, 0, OverwriteAnswer::No},
        {"silent gives the configured answer", true, UiLevel::Silent, 0, OverwriteAnswer::NoToAll},
        {"overwrite all", true, UiLevel::Normal, 1, OverwriteAnswer::YesToAll},
        {"cancel button", true, UiLevel::Basic, 2, OverwriteAnswer::Cancel},
        {"Esc on the hidden window's box", true, UiLevel::Minimal, IDCANCEL, OverwriteAnswer::Cancel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_settings.extractOnly = c.extractOnly;
        m_settings.uiLevel = c.level;
        // Set for all the cases, although only the silent one expects it. The others would fail if
        // the configured answer were used where the mode or the user has to decide.
        m_settings.overwriteAnswer = OverwriteAnswer::NoToAll;
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        const std::wstring existing = L"C:\\x\\y\\a.txt";
        LRESULT reply = -1;
        dialog.m_onStart = [&](CTestSelfExtractingDlg& self) {
            HWND window = self.GetSafeHwnd();
            m_driver = std::thread([window, &existing, &reply] {
                // The path is passed as a plain pointer. That works because the string belongs to
                // the test, which joins this thread before the string goes away.
                reply = ::SendMessageW(window, WM_ASK_OVERWRITE, 0, reinterpret_cast<LPARAM>(existing.c_str()));
                ::PostMessageW(window, WM_EXTRACT_CANCELLED, 0, 0);
            });
        };
        std::wstring body;
        std::wstring overwriteLabel;
        std::wstring cancelLabel;
        LRESULT defaultId = 0;
        BoxAnswerer answerer([&](HWND box) {
            body = GetDlgItemString(box, jvtlib::kBigMessageBoxBodyId);
            overwriteLabel = GetDlgItemString(box, 1);
            cancelLabel = GetDlgItemString(box, 2);
            // The low word of the result holds the button's id; the high word only says that there
            // is a default button.
            defaultId = LOWORD(::SendMessageW(box, DM_GETDEFID, 0, 0));
            // Button 1 has the same number as IDOK and needs a real click, which gives it the
            // focus first. 2 equals IDCANCEL and goes through PressButton, as does a box that
            // should not have appeared.
            if (c.click == IDCANCEL || c.click == 0)
                PressButton(box, IDCANCEL);
            else
                ClickButtonWindow(box, c.click);
        });

        dialog.DoModal();
        m_driver.join();
        // The answer arrives wrapped by AnswerReply, which keeps a real answer apart from the
        // plain 0 that is left when a handler never got to reply.
        EXPECT_EQ(AnswerReply(static_cast<int>(c.expected)), reply);
        EXPECT_EQ(c.click != 0, answerer.DialogSeen());
        if (answerer.DialogSeen())
        {
            // The system's text as headline, then the file's name alone and the question.
            const std::wstring headline = jvtlib::GetSystemErrorText(ERROR_FILE_EXISTS);
            // From C:\x\y\a.txt only "a.txt" appears, in quotes, and the position 0 proves that
            // the headline really comes first.
            EXPECT_EQ(0u, body.find(headline + L"\r\n\r\n\"a.txt\"\r\n\r\nOverwrite all existing files?")) << body;
            EXPECT_EQ(L"Overwrite all", overwriteLabel);
            EXPECT_EQ(L"Cancel", cancelLabel);
            EXPECT_EQ(2, defaultId) << "Cancel is the default";
        }
    }
}

TEST_F(SelfExtractingDlgTest, DiskFullAsksForAnotherFolderAndWhenDeclinedSaysWhy)
{
    // The folder picker needs COM on this thread. A thread that was already initialised also
    // passes, as S_FALSE counts as success, and the call at the end of the test balances this one.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    struct Case
    {
        const char* name;
        int questionAnswer;  // 0: the hook skipped the question (below UiLevel::Normal)
        bool pickerShown;
    };
    const Case cases[] = {
        {"question skipped", 0, false},
        {"folder picker cancelled", IDOK, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        // The first answer goes to the request for another folder, the second to the error box
        // after it.
        m_app.answers = {c.questionAnswer, IDOK};
        m_settings.extractFolder = L"C:\\Temp\\zbltest1234\\";
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) {
            // The HRESULT form of the Win32 error for a full disk (0x70). This code, not the kind
            // of the record, sets these cases apart from a general failure that is reported at
            // once.
            ExtractError error(ExtractErrorKind::SystemError, 0x80070070, L"");
            // Shown in the question: 20 * 1024 * 1024 bytes are 20.0 of the unit that the
            // fixture's strings call MB.
            error.size = 20 * 1024 * 1024;
            self.SendMessage(WM_EXTRACT_ERROR, reinterpret_cast<WPARAM>(&error));
            self.PostMessage(WM_EXTRACT_FAILED);
        };
        std::wstring pickerTitle;
        BoxAnswerer picker([&](HWND window) {
            pickerTitle = GetWindowString(window);
            PressButton(window, IDCANCEL);
        });

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(exit_code::kExtractFailed, dialog.GetExitCode());
        EXPECT_EQ(c.pickerShown, picker.DialogSeen());
        if (c.pickerShown)
        {
            // Built from the product name and the SelectTargetDir text of the fixture.
            EXPECT_EQ(L"Editor - Choose destination location", pickerTitle);
        }
        // Both ways of declining lead to the same two boxes: the question and then the reason of
        // the failure.
        ASSERT_EQ(2u, m_app.boxes.size());
        EXPECT_EQ(L"Choose a location with enough space to temporary store the installation files (20.0 MB).",
                  m_app.boxes[0].text);
        // MB_OK is 0, so this comparison also proves that the question carries no icon.
        EXPECT_EQ(static_cast<UINT>(MB_OK), m_app.boxes[0].type);
        EXPECT_EQ(L"The installation files could not be extracted.\n\n" +
                      jvtlib::GetSystemErrorText(0x80070070) + L" (0x80070070)",
                  m_app.boxes[1].text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes[1].type);
    }
    ::CoUninitialize();
}

TEST_F(SelfExtractingDlgTest, PasswordIsCopiedUpToTheBufferSize)
{
    struct Case
    {
        const char* name;
        const wchar_t* typed;
        int click;
        std::size_t bufferSize;
        int expectedAnswer;
        // The size includes the terminator. A size of 8 leaves seven characters, so
        // "geheimnisvoll" arrives as "geheimn". When the dialog is left without OK, the old
        // content must remain.
        const wchar_t* expectedBuffer;
    };
    const Case cases[] = {
        {"fits", L"geheim", IDOK, 8, IDOK, L"geheim"},
        {"cut to the buffer", L"geheimnisvoll", IDOK, 8, IDOK, L"geheimn"},
        {"cancelled", L"geheim", IDCANCEL, 8, IDCANCEL, L"old"},
        {"Esc", L"geheim", kEscapeKey, 8, IDCANCEL, L"old"},
        {"close box", L"geheim", kCloseBox, 8, IDCANCEL, L"old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_settings.uiLevel = UiLevel::Silent;  // asked at every level
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        // Twice as long as the size the dialog is told, and filled with a marker, so that a write
        // past position 7 can be seen without damaging memory.
        std::vector<wchar_t> buffer(16, L'#');
        // Four characters, with the terminator, so the buffer holds a valid string before the
        // question is asked.
        std::copy_n(L"old", 4, buffer.begin());
        LRESULT reply = -1;
        dialog.m_onStart = [&](CTestSelfExtractingDlg& self) {
            HWND window = self.GetSafeHwnd();
            m_driver = std::thread([window, &buffer, &reply, &c] {
                // wParam carries the address of the buffer and lParam its size in characters. The
                // vector outlives the call because the test joins the thread before it checks the
                // content.
                reply = ::SendMessageW(window, WM_ASK_PASSWORD, reinterpret_cast<WPARAM>(buffer.data()),
                                       static_cast<LPARAM>(c.bufferSize));
                ::PostMessageW(window, WM_EXTRACT_CANCELLED, 0, 0);
            });
        };
        BoxAnswerer answerer([&c](HWND passwordDialog) {
            ::SetDlgItemTextW(passwordDialog, IDC_PASSWORD, c.typed);
            // The click can be a button id or one of the special values for the Esc key and the
            // close box, which all have to lead to the same IDCANCEL.
            AnswerDialog(passwordDialog, c.click);
        });

        dialog.DoModal();
        m_driver.join();
        EXPECT_TRUE(answerer.DialogSeen());
        EXPECT_EQ(AnswerReply(c.expectedAnswer), reply);
        EXPECT_EQ(std::wstring(c.expectedBuffer), std::wstring(buffer.data()));
        EXPECT_EQ(L'#', buffer[c.bufferSize]);  // nothing written past the buffer
    }
}

TEST_F(SelfExtractingDlgTest, TaskbarButtonCreatedMessageCreatesTheTaskbarList)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        // The dialog lives in a block of its own so that it is destroyed, together with the
        // taskbar interface it holds, before CoUninitialize closes COM on this thread.
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [](CTestSelfExtractingDlg& self) {
            self.PostMessage(kSnapshotMessage);
            // Wine never sends it; the shell does on Windows.
            self.PostMessage(g_taskbarButtonCreatedMessage);
            // Reported after the list was created, so the update runs with the list in place;
            // title and bar must still follow as usual.
            self.PostMessage(WM_EXTRACT_PROGRESS, 0, 500);
            self.PostMessage(kSnapshotMessage);
            self.PostMessage(WM_EXTRACT_CANCELLED);
        };

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        ASSERT_EQ(2u, dialog.m_snapshots.size());
        EXPECT_FALSE(dialog.m_snapshots[0].hasTaskbarList);
        EXPECT_TRUE(dialog.m_snapshots[1].hasTaskbarList);
        EXPECT_EQ(500, dialog.m_snapshots[1].position);
        EXPECT_EQ(L"50 % Extracting...", dialog.m_snapshots[1].title);
    }
    ::CoUninitialize();
}

TEST_F(SelfExtractingDlgTest, QuestionThatCannotBeAskedFailsTheExtractionWithItsReason)
{
    using Failure = QuestionFailure;
    struct Case
    {
        const char* name;
        // encrypted.7z makes the worker ask for a password. plain.7z contains a readme.txt, which
        // collides with the file written below and leads to the overwrite question.
        const wchar_t* archive;
        bool extractOnly;  // the overwrite question is asked in extract-only mode only
        // HandlerThrows: the overwrite question's handler while it reads a text (before its
        // box), the password dialog's once the dialog ended with OK.
        Failure failure;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"password dialog, no window", L"encrypted.7z", false, Failure::NoWindow,
         L"4|The password dialog gave no answer: "},
        {"password dialog, creation throws", L"encrypted.7z", false, Failure::CreationThrows,
         L"4|The password dialog gave no answer: "},
        {"password dialog, a throw after OK", L"encrypted.7z", false, Failure::HandlerThrows,
         L"4|The password dialog gave no answer: showing it failed: "},
        {"overwrite question, no window", L"plain.7z", true, Failure::NoWindow,
         L"4|The overwrite question gave no answer: "},
        {"overwrite question, creation throws", L"plain.7z", true, Failure::CreationThrows,
         L"4|The overwrite question gave no answer: "},
        {"overwrite question, its handler throws", L"plain.7z", true, Failure::HandlerThrows,
         L"4|The overwrite question gave no answer: showing it failed: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A window that cannot be made reports the Win32 error of the missing class. Both kinds of
        // throw are a std::bad_alloc or reported like one, hence E_OUTOFMEMORY.
        const HRESULT expectedFailure = c.failure == Failure::NoWindow
                                            ? HRESULT_FROM_WIN32(jvtlib_test::MissingClassError())
                                            : E_OUTOFMEMORY;
        m_app.boxes.clear();
        sfx_test::TempFolder temp;
        const std::wstring folder = temp / L"zblquestion\\";
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        sfx_test::WriteAll(folder + L"readme.txt", "old");
        m_settings.archivePath = sfx_test::ArchivePath(c.archive);
        m_settings.extractFolder = folder;
        m_settings.extractOnly = c.extractOnly;
        const bool handlerThrows = c.failure == Failure::HandlerThrows;
        // Only the overwrite case fails at reading a text. For the password case the failure comes
        // from m_passwordReadFails, after the dialog was shown.
        m_strings.failingKey = handlerThrows && c.extractOnly ? L"OverwriteAllQuestion" : L"";
        FailingQuestion failing(c.failure);
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        // A real worker waits for the reply here, so the test covers the whole way from the failed
        // question through the reply to the failed extraction and its error box.
        dialog.m_realStart = true;
        // Set for the overwrite case too, where it has no effect because plain.7z needs no
        // password.
        dialog.m_passwordReadFails = handlerThrows;
        dialog.m_onStart = [&failing](CTestSelfExtractingDlg&) { failing.Arm(); };
        // The password dialog gets its OK; any other dialog (a success box, should the run
        // read an answer after all) is answered too, so that the test fails instead of waiting.
        BoxAnswerer answerer([](HWND shown) {
            ::SetDlgItemTextW(shown, IDC_PASSWORD, L"secret");
            PressButton(shown, IDOK);
        });
        sfx_test::LogCapture capture;

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(exit_code::kExtractFailed, dialog.GetExitCode()) << "not cancelled (1602): nobody answered";
        EXPECT_EQ(handlerThrows ? 0 : 1, failing.Failures());
        // Just one case gets a dialog on the screen: the password dialog whose text is lost after
        // OK. In the others the creation fails, or the text cannot be read before the box is made.
        EXPECT_EQ(handlerThrows && !c.extractOnly, answerer.DialogSeen());
        ASSERT_EQ(1u, m_app.boxes.size());
        const std::wstring& box = m_app.boxes[0].text;
        EXPECT_EQ(0u, box.find(L"The installation files could not be extracted.")) << box;
        // The reason must travel from the question through the worker into the box, so the text of
        // exactly this failure is expected there.
        EXPECT_NE(std::wstring::npos, box.find(jvtlib::FormatErrorText(static_cast<std::uint32_t>(expectedFailure))))
            << box;
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes[0].type);
        EXPECT_TRUE(capture.Contains(c.logged)) << capture.Text();
        if (c.extractOnly)
        {
            EXPECT_EQ("old", sfx_test::ReadAll(folder + L"readme.txt")) << "nobody said to overwrite it";
        }
        else
        {
            EXPECT_FALSE(sfx_test::Exists(folder)) << "a failed installation leaves nothing behind";
        }
    }
}

TEST_F(SelfExtractingDlgTest, CancelQuestionWithoutAnAnswerStopsTheRunThenFailsItWithOneBox)
{
    // HandlerThrows: reading the question's text; WindowDestroyed: the box goes with its owner
    // (the hook's answer then).
    using Failure = QuestionFailure;
    const std::wstring question = L"Do you really want to cancel the installation?";
    const std::wstring runFailed = L"The installation files could not be extracted.";
    struct Case
    {
        const char* name;
        Failure failure;
        // The complete list in order. When the question's own text cannot be read, no box for it
        // is ever requested, so just the error box is left.
        std::vector<std::wstring> boxes;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"no window", Failure::NoWindow, {question, runFailed}, L"4|MessageBox gave no answer: "},
        {"creation throws", Failure::CreationThrows, {question, runFailed}, L"4|MessageBox gave no answer: "},
        {"reading its text throws", Failure::HandlerThrows, {runFailed},
         L"4|The cancel question gave no answer: showing it failed: "},
        {"the window destroyed under it", Failure::WindowDestroyed, {question, runFailed},
         L"4|The progress window ended before its run: its window was destroyed without an answer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        FailingQuestion failing(c.failure);
        // A creation failure needs a real attempt to make a window, so those cases go through the
        // hook. The other two take their answers from the script.
        m_app.throughHook = failing.FailsCreation();
        // The question gets no answer and the error box an OK. The queue plays no part in the
        // cases that go through the hook.
        m_app.answers = {kNoAnswer, IDOK};
        m_strings.failingKey = c.failure == Failure::HandlerThrows ? L"VerifyCancel" : L"";
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        bool stoppedBeforeTheBox = false;
        // Called as the box is requested, before it has an answer. For the question it can destroy
        // the owner; for the error box it notes whether the extraction had been told to stop by
        // then.
        m_app.onShow = [&](const ShownBox& box) {
            if (box.text == question && c.failure == Failure::WindowDestroyed)
                ::DestroyWindow(dialog.GetSafeHwnd());
            if (box.text == runFailed)
                stoppedBeforeTheBox = dialog.IsExtractionStopRequested();
        };
        // The callback refers to variables of this pass. Clearing it on every way out, an early
        // return by ASSERT included, keeps a later box from calling into a dialog that no longer
        // exists.
        const jvtlib::ScopeExit forgetDialog([this]() noexcept { m_app.onShow = nullptr; });
        dialog.m_onStart = [&failing](CTestSelfExtractingDlg& self) {
            failing.Arm();
            // The real run is not started. The click, the snapshot and the worker's final report
            // are queued in the order in which they would arrive.
            self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            self.PostMessage(kSnapshotMessage);
            // The extraction thread's report once it stopped.
            self.PostMessage(WM_EXTRACT_CANCELLED);
        };
        sfx_test::LogCapture capture;

        dialog.DoModal();
        EXPECT_EQ(exit_code::kExtractFailed, dialog.GetExitCode()) << "not cancelled (1602): nobody answered";
        std::vector<std::wstring> shown;
        for (const ShownBox& box : m_app.boxes)
            shown.push_back(box.text);
        // The final WM_EXTRACT_CANCELLED comes after the failure and may neither add a second
        // error box nor change the exit code to a cancel.
        EXPECT_EQ(c.boxes, shown) << "one error box, whatever ends the run after it";
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes.back().type);
        EXPECT_TRUE(stoppedBeforeTheBox) << "under the box the extraction would go on and could ask again";
        if (failing.FailsCreation())
        {
            // The seam stays armed, so the error box cannot be made either. Both were still
            // requested and therefore stand in boxes.
            EXPECT_EQ(2, failing.Failures()) << "the question, then the error box";
        }
        // With the window destroyed, the posted snapshot message never arrives and there is
        // nothing to check.
        if (c.failure != Failure::WindowDestroyed)
        {
            ASSERT_EQ(1u, dialog.m_snapshots.size());
            EXPECT_FALSE(dialog.m_snapshots[0].cancelEnabled) << "the run stops as after Yes";
        }
        EXPECT_TRUE(capture.Contains(c.logged)) << capture.Text();
    }
}

TEST_F(SelfExtractingDlgTest, DiskFullQuestionThatCannotBeShownEndsWithTheErrorBoxAndSaysWhy)
{
    using Failure = QuestionFailure;
    struct Case
    {
        const char* name;
        Failure failure;
        // Two when the question at least reached AfxMessageBox, one when reading its text already
        // failed and only the error box was requested.
        std::size_t expectedBoxes;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"no window", Failure::NoWindow, 2, L"4|MessageBox gave no answer: "},
        {"creation throws", Failure::CreationThrows, 2, L"4|MessageBox gave no answer: "},
        {"reading its text throws", Failure::HandlerThrows, 1,
         L"4|The disk-full question gave no answer: showing it failed: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        FailingQuestion failing(c.failure);
        // Assigned in each pass, because the last case has to go back to the script, whose empty
        // queue answers with OK.
        m_app.throughHook = failing.FailsCreation();
        m_strings.failingKey = c.failure == Failure::HandlerThrows ? L"ChooseTempDir" : L"";
        m_settings.extractFolder = L"C:\\Temp\\zbltest1234\\";
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_onStart = [&failing](CTestSelfExtractingDlg& self) {
            failing.Arm();
            ExtractError error(ExtractErrorKind::SystemError, 0x80070070, L"");
            error.size = 20 * 1024 * 1024;
            // The handler shows the question and, after its failure, carries on; the sent message
            // keeps the record on the stack alive meanwhile.
            self.SendMessage(WM_EXTRACT_ERROR, reinterpret_cast<WPARAM>(&error));
            self.PostMessage(WM_EXTRACT_FAILED);
        };
        sfx_test::LogCapture capture;

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(exit_code::kExtractFailed, dialog.GetExitCode());
        ASSERT_EQ(c.expectedBoxes, m_app.boxes.size());
        if (c.expectedBoxes == 2)
        {
            EXPECT_EQ(static_cast<UINT>(MB_OK), m_app.boxes[0].type) << "the question";
        }
        // The last box is the error box in all cases, whether or not the question came before it.
        const ShownBox& errorBox = m_app.boxes.back();
        EXPECT_EQ(0u, errorBox.text.find(L"The installation files could not be extracted.")) << errorBox.text;
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), errorBox.type);
        if (failing.FailsCreation())
        {
            EXPECT_EQ(2, failing.Failures()) << "the question, then the error box";
        }
        EXPECT_TRUE(capture.Contains(c.logged)) << capture.Text();
    }
}

TEST_F(SelfExtractingDlgTest, FolderPickerThatFailsEndsTheRunAsFailedWhereACancelDoesNot)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // When the program is asked to end (its picker's own loop would end at the quit message).
    enum class Quit
    {
        None,
        BeforeTheChoice,
        WhileThePickerShows,  // and the picker is cancelled
    };
    struct Case
    {
        const char* name;
        bool diskFull;        // the picker of the disk-full question, else the extract-only choice
        // S_OK lets the real picker show, and the answerer below cancels it.
        HRESULT pickerFailure;
        Quit quit;
        bool pickerShown;
        int expectedExitCode;
        std::size_t expectedBoxes;
        const wchar_t* logged;  // null: the picker logs nothing
    };
    // The first row is the measure for the others: a picker the user cancels ends with 0 and no
    // box. A failure or a pending WM_QUIT also brings no folder, but must not pass for that
    // cancel.
    const Case cases[] = {
        {"extract-only choice cancelled", false, S_OK, Quit::None, true, 0, 0, nullptr},
        {"extract-only choice fails", false, E_ACCESSDENIED, Quit::None, false, exit_code::kExtractFailed, 1,
         L"4|The folder picker gave no answer: showing it failed: "},
        {"disk-full choice fails", true, E_ACCESSDENIED, Quit::None, false, exit_code::kExtractFailed, 2,
         L"4|The folder picker gave no answer: showing it failed: "},
        {"extract-only choice with a WM_QUIT pending", false, S_OK, Quit::BeforeTheChoice, false,
         exit_code::kExtractFailed, 1, L"4|The folder picker gave no answer: a WM_QUIT is pending"},
        {"extract-only choice cancelled as a WM_QUIT comes", false, S_OK, Quit::WhileThePickerShows, true,
         exit_code::kExtractFailed, 1, L"4|The folder picker gave no answer: a WM_QUIT is pending"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        m_app.answers = {IDOK, IDOK};
        sfx_test::TempFolder temp;
        m_settings.extractOnly = !c.diskFull;
        // The choice of the target folder belongs to the start of an extract-only run. The
        // disk-full cases leave it off and reach the picker through the error message.
        m_settings.askForTargetFolder = !c.diskFull;
        m_settings.extractFolder = temp / L"out\\";
        m_settings.archivePath = sfx_test::ArchivePath(L"plain.7z");
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_folderPickerFailure = c.pickerFailure;
        // The extract-only choice is made by the dialog's own start handler, so that handler has
        // to run. The disk-full cases replace it with a hand-made error record.
        dialog.m_realStart = !c.diskFull;
        dialog.m_onStart = [&c](CTestSelfExtractingDlg& self) {
            // Posted before the real start handler is called, so the quit message is already
            // pending when the picker is about to open.
            if (c.quit == Quit::BeforeTheChoice)
                ::PostQuitMessage(0);
            if (!c.diskFull)
                return;
            ExtractError error(ExtractErrorKind::SystemError, 0x80070070, L"");
            self.SendMessage(WM_EXTRACT_ERROR, reinterpret_cast<WPARAM>(&error));
            self.PostMessage(WM_EXTRACT_FAILED);
        };
        BoxAnswerer picker([&c](HWND window) {
            // The quit message comes before the press on Cancel. The picker then closes as if the
            // user had cancelled, and only the pending message tells the two apart.
            if (c.quit == Quit::WhileThePickerShows)
                ::PostQuitMessage(0);
            PressButton(window, IDCANCEL);
        });
        // A quit message left behind would end the next test's loops.
        const jvtlib::ScopeExit dropQuit([]() noexcept {
            MSG quit{};
            ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        });
        sfx_test::LogCapture capture;

        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(c.expectedExitCode, dialog.GetExitCode()) << "only the user's cancel ends with 0";
        EXPECT_EQ(c.pickerShown, picker.DialogSeen());
        EXPECT_EQ(c.expectedBoxes, m_app.boxes.size());
        // A wrong number of boxes does not stop the test above, so an empty list must be ruled out
        // before its last element is used.
        if (c.expectedBoxes != 0 && !m_app.boxes.empty())
        {
            EXPECT_EQ(0u, m_app.boxes.back().text.find(L"The installation files could not be extracted."))
                << m_app.boxes.back().text;
            EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes.back().type);
        }
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(capture.Contains(c.logged)) << capture.Text();
        }
        else
        {
            EXPECT_FALSE(capture.Contains(L"4|The folder picker gave no answer: ")) << capture.Text();
        }
        EXPECT_FALSE(sfx_test::Exists(m_settings.extractFolder)) << "nothing was extracted";
        // The quit message stays for the program's own end.
        MSG quit{};
        // Looks without removing; dropQuit takes the message away afterwards.
        EXPECT_EQ(c.quit != Quit::None, ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE);
    }
    ::CoUninitialize();
}

// Ends a real extraction from inside its first progress report, by a quit message or by destroying
// the window. DoModal must then stop the workers, remove the folder, log the reason and report a
// failure, although no end message of the run was handled.
TEST_F(SelfExtractingDlgTest, RunWhoseLoopEndsWithoutEndDialogFailsAndStopsItsWorkersAndLeavesNothing)
{
    struct Case
    {
        const char* name;
        UiLevel level;
        bool quit;  // else the window is destroyed
        const wchar_t* why;
    };
    const Case cases[] = {
        {"WM_QUIT, shown window", UiLevel::Normal, true, L"WM_QUIT ended its message loop"},
        {"WM_QUIT, hidden window", UiLevel::Minimal, true, L"WM_QUIT ended its message loop"},
        {"window destroyed", UiLevel::Normal, false, L"its window was destroyed without an answer"},
    };
    // Needed in all the cases, because the test also checks what the hook does with the error box
    // while a WM_QUIT is pending.
    m_app.throughHook = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.boxes.clear();
        sfx_test::TempFolder temp;
        m_settings.uiLevel = c.level;
        m_settings.archivePath = sfx_test::ArchivePath(L"plain.7z");
        m_settings.extractFolder = temp / L"zblquit\\";
        CTestSelfExtractingDlg dialog(nullptr, m_settings, &m_strings);
        dialog.m_realStart = true;
        // -1 means that no report has come yet. The callback acts on the first one and ignores
        // those that follow.
        int firstProgress = -1;
        dialog.m_onProgress = [&](CTestSelfExtractingDlg& self, int perMille) {
            if (firstProgress >= 0)
                return;
            // The extraction has begun; its thread waits in this sent message.
            firstProgress = perMille;
            if (c.quit)
                ::PostQuitMessage(0);
            else
                ::DestroyWindow(self.GetSafeHwnd());
        };
        BoxAnswerer errorBox([](HWND box) { PressButton(box, IDOK); });
        sfx_test::LogCapture capture;

        dialog.DoModal();
        // The worker was blocked in its sent report when the loop ended. It has to be released and
        // waited for, or it would go on using a dialog that is about to be destroyed.
        EXPECT_FALSE(dialog.IsWorkerRunning()) << "the workers were stopped and waited for";
        ASSERT_GE(firstProgress, 0);
        // A first report at the full range would mean that the extraction was already complete,
        // and the test would no longer cover an interrupted run.
        EXPECT_LT(firstProgress, CSelfExtractingDlg::kProgressRange) << "it ended in the middle of the run";
        EXPECT_EQ(exit_code::kExtractFailed, dialog.GetExitCode()) << "not a success (0)";
        EXPECT_FALSE(sfx_test::Exists(m_settings.extractFolder)) << "a failed installation leaves nothing behind";
        EXPECT_TRUE(capture.Contains(std::wstring(L"4|The progress window ended before its run: ") + c.why))
            << capture.Text();
        // The error box goes through the hook. After WM_QUIT nothing more is shown: the log is
        // all that is left of it.
        ASSERT_EQ(1u, m_app.boxes.size());
        EXPECT_EQ(L"The installation files could not be extracted.", m_app.boxes[0].text);
        // The box is requested in all the cases, but its window appears only when the progress
        // window was destroyed and no quit message is pending.
        EXPECT_EQ(!c.quit, errorBox.DialogSeen());
        EXPECT_EQ(c.quit, capture.Contains(L"4|MessageBox gave no answer: a WM_QUIT is pending")) << capture.Text();
        // The quit message stays for the program's own end.
        MSG quit{};
        // Removes the message while checking for it, so that the next pass starts with a clean
        // queue.
        EXPECT_EQ(c.quit, ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);
    }
}

} // namespace
