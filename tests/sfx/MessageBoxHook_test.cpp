/*
 * Checks how a message box request is logged, filtered by UI level, shown and answered. The first
 * test calls only LogMessageBoxRequest, which returns the decision; the others go through
 * ShowLoggedMessageBox or the app's exception handler and look at the answer and the log text.
 * Where a box really opens, a hook presses its button from inside the process, so the test does
 * not wait for a user.
 */
#include "MessageBoxHook.h"

#include "App.h"

#include "LogCapture.h"
#include "ModalAnswer.h"
#include "support/DialogActivationHook.h"
#include "support/FailingDialogCreation.h"
#include "support/WindowTestSupport.h"

#include <jvtlib/localization/MemStringResources.h>

#include <mfc/WinApp.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <stdexcept>
#include <string>

namespace
{
using sfx_test::LogCapture;

struct HookCase
{
    const char* name;
    UINT type;
    UiLevel level;
    // An empty optional from LogMessageBoxRequest means that the box is skipped.
    bool shown;
    // Compared with the whole log, so an additional line fails the case too. The type is logged in
    // decimal: MB_YESNO | MB_ICONQUESTION is 4 + 32 = 36. A skip line has the severity of its
    // request, 4 for the error at Silent and 1 for the information at Basic.
    const wchar_t* expectedLog;
};

TEST(MessageBoxHook, LogsAndFiltersByLevel)
{
    const HookCase cases[] = {
        {"question at Normal is shown", MB_YESNO | MB_ICONQUESTION, UiLevel::Normal, true,
         L"1|MessageBox: text='T', type=36\n"},
        {"information at Basic is skipped", MB_ICONINFORMATION, UiLevel::Basic, false,
         L"1|MessageBox: text='T', type=64\n"
         L"1|Skipping MessageBox because UiLevel is not Normal and message is neither error nor warning.\n"},
        {"error at Basic is shown", MB_ICONERROR, UiLevel::Basic, true, L"4|MessageBox: text='T', type=16\n"},
        {"warning at Minimal is shown", MB_ICONWARNING, UiLevel::Minimal, true,
         L"3|MessageBox: text='T', type=48\n"},
        {"error at Silent is skipped", MB_ICONERROR, UiLevel::Silent, false,
         L"4|MessageBox: text='T', type=16\n4|Skipping MessageBox because UiLevel is Silent.\n"},
    };
    for (const HookCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the records of the previous one out of the comparison.
        LogCapture capture;
        const auto decision = LogMessageBoxRequest(L"T", c.type, 0, c.level);
        EXPECT_EQ(c.shown, decision.has_value());
        if (decision)
        {
            EXPECT_EQ(MessageBoxSeverity(c.type), decision->severity);
            EXPECT_FALSE(decision->mainWindowVisible) << "no main window exists in the test";
        }
        EXPECT_EQ(c.expectedLog, capture.Text());
    }
}

TEST(MessageBoxHook, VisibleMainWindowOwnsTheBoxAndIsDisabledMeanwhile)
{
    const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp app(L"Hook test");
    jvtlib::MemStringResources strings;
    strings.SetString(L"Yes", L"Ja");
    HWND mainWindow = ::CreateWindowExW(0, L"STATIC", L"Main", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr,
                                        nullptr, nullptr);
    CWnd main(mainWindow);
    // ShowLoggedMessageBox is given no window, so the framework's main window is the only way it
    // can find an owner.
    app.m_pMainWnd = &main;
    for (const bool visible : {true, false})
    {
        SCOPED_TRACE(visible ? "main window shown" : "main window hidden");
        ::ShowWindow(mainWindow, visible ? SW_SHOWNA : SW_HIDE);
        HWND owner = nullptr;
        bool mainEnabled = true;
        bool appWindow = false;
        std::wstring yesLabel;
        LogCapture capture;
        // Runs while the box is open, the only time its owner and label can be read and the main
        // window can be seen disabled. The button press comes last because it ends the box.
        const jvtlib_test::DialogActivationHook answer([&](HWND box) {
            owner = ::GetWindow(box, GW_OWNER);
            mainEnabled = ::IsWindowEnabled(mainWindow) != FALSE;
            appWindow = (::GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
            wchar_t label[32] = {};
            ::GetDlgItemTextW(box, IDYES, label, 32);
            yesLabel = label;
            jvtlib_test::PressButton(box, IDYES);
        });
        EXPECT_EQ(IDYES, ShowLoggedMessageBox(L"Sure?", MB_YESNO | MB_ICONQUESTION, 0, UiLevel::Normal, &strings));
        EXPECT_TRUE(answer.DialogSeen());
        EXPECT_EQ(visible ? mainWindow : nullptr, owner);
        EXPECT_EQ(!visible, mainEnabled) << "a visible owner cannot be used while the box shows";
        EXPECT_EQ(!visible, appWindow) << "an unowned box gets a taskbar button of its own";
        // Holds in both rounds: an owner disabled for the box must be usable again once the answer
        // is back.
        EXPECT_TRUE(::IsWindowEnabled(mainWindow));
        EXPECT_EQ(L"Ja", yesLabel);
        // IDYES is 6, so the logged number is the same answer that was returned.
        EXPECT_NE(std::wstring::npos, capture.Text().find(L"1|MessageBox return value: 6"));
    }
    // The app was constructed before the CWnd and is destroyed after it, so it would otherwise be
    // left with a pointer to a destroyed object.
    app.m_pMainWnd = nullptr;
    ::DestroyWindow(mainWindow);
}

TEST(MessageBoxHook, DialogHandlerExceptionIsWordedLikeEveryFailure)
{
    CApp app;
    // At Silent the request is still logged but no box opens, so nothing has to answer it.
    app.m_uiLevel = UiLevel::Silent;
    LogCapture capture;
    try
    {
        // The two bytes are the UTF-8 form of U+00FC; the log must show the one character, and a
        // full stop after the text.
        throw std::runtime_error("Kaputt \xC3\xBC");
    }
    catch (...)
    {
        // Takes no argument, so it has to be called inside the handler, where the exception is
        // still the current one.
        app.ProcessWndProcException();
    }
    EXPECT_NE(std::wstring::npos, capture.Text().find(L"4|MessageBox: text='Kaputt \u00FC.")) << capture.Text();
}

TEST(MessageBoxHook, BoxThatCannotBeShownAnswersNeitherButtonAndLogsWhy)
{
    using jvtlib_test::CreationFailure;
    struct Case
    {
        const char* name;
        CreationFailure failure;
        std::wstring expectedWhy;
    };
    const Case cases[] = {
        {"no window", CreationFailure::NoWindow,
         L"4|MessageBox gave no answer: its window could not be created: "},
        {"its creation throws", CreationFailure::Throw, L"4|MessageBox gave no answer: showing it failed: Std::bad_alloc."},
    };
    const std::wstring missingClassError = L"(" + std::to_wstring(jvtlib_test::MissingClassError()) + L")";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        const jvtlib_test::FailingDialogCreation failing(c.failure);
        // Starts as a real button's id, so the comparison with kNoAnswer fails if the call never
        // assigns a result.
        int answer = IDYES;
        // The hook also shows the error reports of handlers' exceptions: it must not throw.
        EXPECT_NO_THROW(answer = ShowLoggedMessageBox(L"Sure?", MB_YESNO | MB_ICONQUESTION, 0, UiLevel::Normal, nullptr));
        EXPECT_EQ(kNoAnswer, answer);
        EXPECT_EQ(1, failing.Failures());
        const std::wstring log = capture.Text();
        EXPECT_NE(std::wstring::npos, log.find(L"1|MessageBox: text='Sure?', type=36\n")) << log;
        EXPECT_NE(std::wstring::npos, log.find(c.expectedWhy)) << log;
        // Only the failed window creation has a Windows error code to report; it is expected in
        // parentheses in the log.
        if (c.failure == CreationFailure::NoWindow)
        {
            EXPECT_NE(std::wstring::npos, log.find(missingClassError)) << log;
        }
        EXPECT_EQ(std::wstring::npos, log.find(L"return value")) << log;
    }
}

TEST(MessageBoxHook, SkippedBoxAnswersZeroAndLogsNoAnswer)
{
    LogCapture capture;
    // Button ids start at IDOK, which is 1, so 0 cannot be mistaken for a pressed button.
    EXPECT_EQ(0, ShowLoggedMessageBox(L"quiet", MB_ICONERROR, 0, UiLevel::Silent, nullptr));
    EXPECT_EQ(std::wstring::npos, capture.Text().find(L"return value"));
}
} // namespace
