/*
 * Runs real dialogs through their modal and modeless loops and checks results, message routing,
 * data exchange and clean-up. A test sets a hook that runs at the end of OnInitDialog; the hook
 * posts messages to the dialog or starts a thread that sends them, and these drive the dialog
 * until its loop ends. Message boxes and escaped exceptions end up in lists of the application
 * object, so nothing waits for a user. Results written by the driver thread may be read only after
 * it has been joined.
 */
#include "MfcTestIds.h"
#include "support/FailingDialogCreation.h"

#include <jvtlib/sys/Handle.h>
#include <mfc/DataExchange.h>
#include <mfc/Dialog.h>
#include <mfc/WinApp.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Replies kEchoMessage with lParam in the base class and twice lParam in the derived one.
constexpr UINT kEchoMessage = WM_APP + 20;
// Ends the dialog with wParam (base class entry).
constexpr UINT kEndMessage = WM_APP + 21;
// Throws from the handler (derived class entry).
constexpr UINT kThrowMessage = WM_APP + 22;
// Records the window rectangle (base class entry).
constexpr UINT kRecordRectMessage = WM_APP + 23;
// Destroys the window without EndDialog (derived class entry).
constexpr UINT kDestroyMessage = WM_APP + 24;
// Destroys the window, then calls EndDialog with wParam (derived class entry).
constexpr UINT kDestroyThenEndMessage = WM_APP + 25;
// Throws from the modal loop itself, before the message is dispatched (derived class).
constexpr UINT kThrowInLoopMessage = WM_APP + 26;
// Bounds the driver's wait for the end of a loop, so that a loop that misses its end leads to a
// failed check.
constexpr DWORD kLoopTimeoutMs = 10000;

struct ShownBox
{
    std::wstring text;
    UINT type;
};

// Records every AfxMessageBox instead of showing it, and the exceptions that handlers let out.
class RecordingApp : public CWinApp
{
public:
    // Answers at once, as a real box would block the dialog's thread until someone closed it.
    int DoMessageBox(const wchar_t* prompt, UINT type, UINT) override
    {
        boxes.push_back({prompt, type});
        return IDOK;
    }

    // Must be called while an exception is being handled: the bare throw below raises that
    // exception again to find its type, and without one it would end the program.
    void ProcessWndProcException() noexcept override
    {
        try
        {
            throw;
        }
        catch (const std::exception& error)
        {
            handlerFailures.push_back(error.what());
        }
        catch (...)
        {
            handlerFailures.push_back("?");
        }
        // The base class still does its own reporting, which arrives in DoMessageBox above and so
        // in the list of boxes.
        CWinApp::ProcessWndProcException();
    }

    std::vector<ShownBox> boxes;
    std::vector<std::string> handlerFailures;
};

// The lower of two message map levels. Its entries for ending and recording are not repeated in
// CTestDlg, so they are reached only if the lookup goes on from the derived map to this one.
class CBaseTestDlg : public CDialog
{
public:
    explicit CBaseTestDlg(CWnd* parent = nullptr) noexcept : CDialog(IDD_MFC_TEST_DIALOG, parent) {}

    // Taken just before EndDialog, while the window still exists to be asked.
    bool m_visibleAtEnd = false;
    RECT m_recordedRect{};

protected:
    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

private:
    static const MessageMapEntry kMessageEntries[];

    LRESULT OnEcho(WPARAM, LPARAM lParam) { return lParam; }
    LRESULT OnRecordRect(WPARAM, LPARAM)
    {
        GetWindowRect(&m_recordedRect);
        return 0;
    }
    LRESULT OnEnd(WPARAM wParam, LPARAM)
    {
        m_visibleAtEnd = IsWindowVisible() != FALSE;
        EndDialog(static_cast<int>(wParam));
        return 0;
    }
};

const MessageMapEntry CBaseTestDlg::kMessageEntries[] = {
    MessageEntry(kEchoMessage, &crack::Message<&CBaseTestDlg::OnEcho>),
    MessageEntry(kEndMessage, &crack::Message<&CBaseTestDlg::OnEnd>),
    MessageEntry(kRecordRectMessage, &crack::Message<&CBaseTestDlg::OnRecordRect>),
};
// The first member links to the next map to search when no entry here fits; the count must match
// the entry array, hence std::size.
const MessageMap CBaseTestDlg::kMessageMap = {&CDialog::kMessageMap, kMessageEntries,
                                              std::size(kMessageEntries)};

// The dialog that the tests run. It answers kEchoMessage itself, hiding the base entry, and adds
// handlers and switches that provoke failures at chosen points: in a handler, in the loop, in the
// data exchange, or by losing the window.
class CTestDlg : public CBaseTestDlg
{
public:
    using CBaseTestDlg::CBaseTestDlg;

    CString m_text;
    bool m_bindMissingControl = false;
    // Runs at the end of OnInitDialog, with the window in place.
    std::function<void(CTestDlg&)> m_onInit;

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first because it copies the members into the controls; the hook can
        // then read and change the filled controls.
        CBaseTestDlg::OnInitDialog();
        if (m_onInit)
            m_onInit(*this);
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* message) override
    {
        // Only messages taken from the queue come through here, so kThrowInLoopMessage has to be
        // posted. No handler is running at this point, so the exception leaves DoModal instead of
        // being reported.
        if (message->message == kThrowInLoopMessage)
            throw std::runtime_error("The loop failed");
        return CBaseTestDlg::PreTranslateMessage(message);
    }

    void DoDataExchange(CDataExchange* exchange) override
    {
        CBaseTestDlg::DoDataExchange(exchange);
        DDX_Text(exchange, IDC_MFC_TEST_EDIT, m_text);
        // Fails only when saving. Otherwise the exchange during OnInitDialog would already throw,
        // and OK could never be tried. The template has no control 9999.
        if (m_bindMissingControl && exchange->m_bSaveAndValidate)
            DDX_Control(exchange, 9999, m_missing);
    }

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

private:
    static const MessageMapEntry kMessageEntries[];

    LRESULT OnEchoTwice(WPARAM, LPARAM lParam) { return 2 * lParam; }
    LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("Kaputt \xC3\xBC"); }
    LRESULT OnDestroy(WPARAM, LPARAM)
    {
        ::DestroyWindow(m_hWnd);
        return 0;
    }
    LRESULT OnDestroyThenEnd(WPARAM wParam, LPARAM)
    {
        ::DestroyWindow(m_hWnd);
        // The window is gone, but the C++ object lives on in the test, so the call is valid and
        // comes too late to count as an answer.
        EndDialog(static_cast<int>(wParam));
        return 0;
    }

    CWnd m_missing;
};

const MessageMapEntry CTestDlg::kMessageEntries[] = {
    MessageEntry(kEchoMessage, &crack::Message<&CTestDlg::OnEchoTwice>),
    MessageEntry(kThrowMessage, &crack::Message<&CTestDlg::OnThrow>),
    MessageEntry(kDestroyMessage, &crack::Message<&CTestDlg::OnDestroy>),
    MessageEntry(kDestroyThenEndMessage, &crack::Message<&CTestDlg::OnDestroyThenEnd>),
};
const MessageMap CTestDlg::kMessageMap = {&CBaseTestDlg::kMessageMap, kMessageEntries,
                                          std::size(kMessageEntries)};

CString GetControlText(HWND control)
{
    CString text;
    CWnd(control).GetWindowText(text);
    return text;
}

// Each test gets a fresh fixture and so a new application object with empty lists.
class DialogTest : public ::testing::Test
{
protected:
    RecordingApp m_app;
    std::thread m_driver;

    // Runs the driver on another thread once the dialog is initialised.
    void DriveFromThread(CTestDlg& dialog, std::function<void(HWND)> driver)
    {
        // The hook keeps its own copy of the driver, as it runs later, inside DoModal. The window
        // handle is read here on the dialog's thread, so the driver never touches the dialog
        // object.
        dialog.m_onInit = [this, driver](CTestDlg& self) {
            HWND window = self.GetSafeHwnd();
            m_driver = std::thread([driver, window] { driver(window); });
        };
    }

    void TearDown() override
    {
        // Destroying a std::thread that is still joinable ends the program, so a test left early
        // by a failed assertion needs this join.
        if (m_driver.joinable())
            m_driver.join();
    }
};

TEST_F(DialogTest, SentMessagesReachTheMostDerivedHandlerAndTheChainedBase)
{
    CTestDlg dialog;
    LRESULT echo = 0;
    DriveFromThread(dialog, [&echo](HWND window) {
        // Found in the derived map, which doubles it: 2 * 21 = 42. The base entry would give 21.
        // The end message after it is known only to the base class.
        echo = ::SendMessageW(window, kEchoMessage, 0, 21);
        ::SendMessageW(window, kEndMessage, 7, 0);
    });

    EXPECT_EQ(7, dialog.DoModal());
    // DoModal can return before the driver has finished; the join makes its last writes visible
    // here.
    m_driver.join();
    EXPECT_EQ(42, echo);
    // WM_NCDESTROY let go of the window.
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
}

TEST_F(DialogTest, ExceptionInHandlerIsShownAndTheDialogGoesOn)
{
    CTestDlg dialog;
    // Starts at -1 so that the 0 expected below must come from the failed handler's reply.
    LRESULT thrown = -1;
    LRESULT echo = 0;
    DriveFromThread(dialog, [&](HWND window) {
        thrown = ::SendMessageW(window, kThrowMessage, 0, 0);
        // An answer of 2 * 5 = 10 after the exception shows that the dialog still handles
        // messages.
        echo = ::SendMessageW(window, kEchoMessage, 0, 5);
        ::PostMessageW(window, kEndMessage, IDCANCEL, 0);
    });

    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    m_driver.join();
    EXPECT_EQ(0, thrown);
    EXPECT_EQ(10, echo);
    // The application words the exception; the framework alone shows a fixed error box.
    EXPECT_EQ(std::vector<std::string>{"Kaputt \xC3\xBC"}, m_app.handlerFailures);
    ASSERT_EQ(1u, m_app.boxes.size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_app.boxes[0].type & MB_ICONMASK);
}

TEST_F(DialogTest, ModalRunSaysWhetherEndDialogGaveItsResultAndWhyNot)
{
    // Were this code zero, the "not created" case could not be told from the cases that expect no
    // creation error.
    ASSERT_NE(static_cast<DWORD>(ERROR_SUCCESS), jvtlib_test::MissingClassError());
    struct Case
    {
        const char* name;
        bool failCreation;
        std::function<void(CTestDlg&)> onInit;
        INT_PTR expectedResult;
        ModalEnd expectedEnd;
        DWORD expectedCreateError;
    };
    const Case cases[] = {
        {"a button", false, [](CTestDlg& self) { self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); },
         IDCANCEL, ModalEnd::EndDialog, 0},
        {"not created", true, nullptr, -1, ModalEnd::NotCreated, jvtlib_test::MissingClassError()},
        {"WM_QUIT", false, [](CTestDlg&) { ::PostQuitMessage(3); }, -1, ModalEnd::Quit, 0},
        {"destroyed without EndDialog", false, [](CTestDlg& self) { self.PostMessage(kDestroyMessage); }, -1,
         ModalEnd::Destroyed, 0},
        // The window was gone before EndDialog came: nobody answered it.
        {"destroyed, then EndDialog", false, [](CTestDlg& self) { self.PostMessage(kDestroyThenEndMessage, IDOK); },
         -1, ModalEnd::Destroyed, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestDlg dialog;
        dialog.m_onInit = c.onInit;
        {
            // The second argument turns the failure on for this case only, and the block ends it
            // before the checks.
            jvtlib_test::FailingDialogCreation failing(jvtlib_test::CreationFailure::NoWindow, c.failCreation);
            EXPECT_EQ(c.expectedResult, dialog.DoModal());
        }
        EXPECT_EQ(c.expectedEnd, dialog.GetModalEnd());
        EXPECT_EQ(c.expectedCreateError, dialog.GetCreateError());
        EXPECT_EQ(nullptr, dialog.GetSafeHwnd());

        // The loop's WM_QUIT is posted again for the outer loop, with its exit code.
        MSG quit{};
        // PM_REMOVE matters beyond this check: a WM_QUIT left in the queue would end the next
        // case's loop at once.
        const bool quitPending = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.expectedEnd == ModalEnd::Quit, quitPending);
        if (quitPending)
        {
            EXPECT_EQ(3u, quit.wParam);
        }
    }

    SCOPED_TRACE("modeless");
    CTestDlg modeless;
    jvtlib_test::FailingDialogCreation failing(jvtlib_test::CreationFailure::NoWindow);
    // No modal loop is involved here, yet the reason and the error code must be recorded just as
    // for DoModal.
    EXPECT_FALSE(modeless.Create(IDD_MFC_TEST_DIALOG));
    EXPECT_EQ(ModalEnd::NotCreated, modeless.GetModalEnd());
    EXPECT_EQ(jvtlib_test::MissingClassError(), modeless.GetCreateError());
}

TEST_F(DialogTest, OwnerIsEnabledAgainHoweverTheModalRunEnds)
{
    HWND ownerWindow =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, ownerWindow);
    CWnd owner(ownerWindow);
    struct Case
    {
        const char* name;
        // In this case the hook never runs, so its message is 0 and nothing is posted.
        bool failCreation;  // making the window throws, as an exhausted memory would
        UINT message;       // posted once the dialog is initialised
        bool throws;
    };
    const Case cases[] = {
        {"a button", false, kEndMessage, false},
        {"the creation throws", true, 0, true},
        {"the loop throws", false, kThrowInLoopMessage, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestDlg dialog(&owner);
        // Starts as true, so the check below passes only if the hook ran and found the owner
        // disabled.
        bool ownerEnabledWhileUp = true;
        dialog.m_onInit = [&](CTestDlg& self) {
            ownerEnabledWhileUp = ::IsWindowEnabled(ownerWindow) != FALSE;
            self.PostMessage(c.message, IDOK);
        };
        const jvtlib_test::FailingDialogCreation failing(jvtlib_test::CreationFailure::Throw, c.failCreation);

        if (c.throws)
        {
            // The exception must reach the caller, but only after the run has enabled the owner
            // and removed the window; both are checked below for every case.
            EXPECT_ANY_THROW(dialog.DoModal());
        }
        else
        {
            EXPECT_EQ(IDOK, dialog.DoModal());
            EXPECT_FALSE(ownerEnabledWhileUp) << "nothing reaches the owner while the dialog is up";
        }
        EXPECT_TRUE(::IsWindowEnabled(ownerWindow)) << "an owner left disabled takes no input any more";
        EXPECT_EQ(nullptr, dialog.GetSafeHwnd()) << "the window went with the run";
    }
    ::DestroyWindow(ownerWindow);
}

TEST_F(DialogTest, WindowDestroyedInsideAMessageSentFromAnotherThreadEndsTheLoop)
{
    CTestDlg dialog;
    // Should the loop not see the window gone, the driver wakes it late, so the test fails
    // instead of hanging.
    const jvtlib::UniqueHandle loopEndedEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The driver gets the bare handle; ownership stays with the test, which joins the driver
    // before the event is closed.
    HANDLE loopEnded = loopEndedEvent.get();
    const DWORD dialogThread = ::GetCurrentThreadId();
    bool wokenLate = false;
    DriveFromThread(dialog, [loopEnded, dialogThread, &wokenLate](HWND window) {
        ::SendMessageW(window, kDestroyMessage, 0, 0);
        // The sent message leaves nothing in the queue, so a loop that looks only at queued
        // messages would sleep on. After a timeout WM_NULL wakes it.
        wokenLate = ::WaitForSingleObject(loopEnded, kLoopTimeoutMs) == WAIT_TIMEOUT;
        if (wokenLate)
            ::PostThreadMessageW(dialogThread, WM_NULL, 0, 0);
    });

    // Without EndDialog the result is -1. The event must be set before the join, or the driver
    // would wait out its timeout and report a late wake-up although the loop had ended.
    EXPECT_EQ(-1, dialog.DoModal());
    ::SetEvent(loopEnded);
    m_driver.join();
    EXPECT_FALSE(wokenLate);
    EXPECT_EQ(ModalEnd::Destroyed, dialog.GetModalEnd());
}

TEST_F(DialogTest, MissingControlInDataExchangeIsReportedAndOkDoesNotEnd)
{
    CTestDlg dialog;
    dialog.m_bindMissingControl = true;
    // Posted messages are handled in order: OK comes first and fails in the exchange, then
    // kEndMessage closes the dialog. If OK had closed it, the result would be IDOK and not
    // IDCANCEL.
    dialog.m_onInit = [](CTestDlg& self) {
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        self.PostMessage(kEndMessage, IDCANCEL, 0);
    };

    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(1u, m_app.handlerFailures.size());
    // The report has to name the control id, or nobody could tell which binding failed.
    EXPECT_NE(std::string::npos, m_app.handlerFailures[0].find("9999"));
    EXPECT_EQ(1u, m_app.boxes.size());
}

TEST_F(DialogTest, DataExchangeFillsControlsAndOkReadsThemBack)
{
    struct Case
    {
        const char* name;
        UINT command;
        INT_PTR expectedResult;
        // The edit holds "neu" in both cases when the command arrives; only OK may carry it into
        // the member.
        const wchar_t* expectedText;
    };
    const Case cases[] = {
        {"OK saves the edit", IDOK, IDOK, L"neu"},
        {"Cancel keeps the member", IDCANCEL, IDCANCEL, L"Gr\u00FC\u00DFe"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestDlg dialog;
        dialog.m_text = L"Gr\u00FC\u00DFe";
        CString initialText;
        dialog.m_onInit = [&](CTestDlg& self) {
            // Read before the edit is overwritten, so this is the text that the exchange took from
            // m_text.
            initialText = GetControlText(self.GetDlgItem(IDC_MFC_TEST_EDIT));
            self.SetDlgItemText(IDC_MFC_TEST_EDIT, L"neu");
            self.PostMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        };

        EXPECT_EQ(c.expectedResult, dialog.DoModal());
        EXPECT_EQ(L"Gr\u00FC\u00DFe", initialText);
        EXPECT_EQ(c.expectedText, dialog.m_text);
    }
}

TEST_F(DialogTest, UnownedDialogIsCentredUnlessItMovedItself)
{
    RECT workArea{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
    const POINT workCentre = {(workArea.left + workArea.right) / 2, (workArea.top + workArea.bottom) / 2};
    constexpr int kOwnPosition = 10;

    for (const bool movesItself : {false, true})
    {
        SCOPED_TRACE(movesItself ? "moved in OnInitDialog" : "left in place");
        CTestDlg dialog;
        dialog.m_onInit = [movesItself](CTestDlg& self) {
            if (movesItself)
                ::SetWindowPos(self.GetSafeHwnd(), nullptr, kOwnPosition, kOwnPosition, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER);
            // Posted, so the rectangle is recorded from the loop after OnInitDialog has returned,
            // and before the message that ends the dialog.
            self.PostMessage(kRecordRectMessage);
            self.PostMessage(kEndMessage, IDOK);
        };

        EXPECT_EQ(IDOK, dialog.DoModal());
        const RECT& rect = dialog.m_recordedRect;
        if (movesItself)
        {
            EXPECT_EQ(kOwnPosition, rect.left);
            EXPECT_EQ(kOwnPosition, rect.top);
        }
        else
        {
            // Halving whole pixels can lose one: a window 101 wide in an area 1024 wide may start
            // at 461 and end at 562, which gives the centre 511 instead of 512.
            EXPECT_NEAR(workCentre.x, (rect.left + rect.right) / 2, 1);
            EXPECT_NEAR(workCentre.y, (rect.top + rect.bottom) / 2, 1);
        }
    }
}

TEST_F(DialogTest, ModelessLoopStaysHiddenAndEndsOnEndDialogFromSentMessage)
{
    CTestDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_MFC_TEST_DIALOG));
    // Create alone must not show the window; the loop below gets no flags and must leave it hidden
    // too, which OnEnd records in m_visibleAtEnd.
    EXPECT_FALSE(dialog.IsWindowVisible());

    // EndDialog runs inside a message sent from another thread, which GetMessageW handles
    // without returning; the loop must still end. Should it not, the driver ends it late
    // with another result, so the test fails instead of hanging.
    const jvtlib::UniqueHandle loopEndedEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE loopEnded = loopEndedEvent.get();
    HWND window = dialog.GetSafeHwnd();
    // The driver may start before the loop: its SendMessageW blocks until this thread retrieves
    // messages.
    m_driver = std::thread([window, loopEnded] {
        ::SendMessageW(window, kEndMessage, 5, 0);
        if (::WaitForSingleObject(loopEnded, kLoopTimeoutMs) == WAIT_TIMEOUT)
            ::PostMessageW(window, kEndMessage, 99, 0);
    });

    const int result = dialog.RunModalLoop(0);
    ::SetEvent(loopEnded);
    m_driver.join();

    // 5 comes from the sent message; 99 would mean that the loop missed it and ended only on the
    // late posted one.
    EXPECT_EQ(5, result);
    EXPECT_FALSE(dialog.m_visibleAtEnd);
    // EndDialog ends only the loop here. The modeless window still exists, and the caller has to
    // destroy it.
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
}

} // namespace
