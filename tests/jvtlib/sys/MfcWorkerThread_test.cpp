#include <jvtlib/sys/MfcWorkerThread.h>
#include <jvtlib/sys/Handle.h>

#include <mfc/WinThread.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{
constexpr DWORD kTestTimeoutMs = 10000;
constexpr UINT kAskCreatorMessage = WM_APP + 1;
constexpr LRESULT kCreatorAnswer = 42;
constexpr UINT kPostedMessage = WM_APP + 2;
constexpr UINT kStoppedExitCode = 7;

// A manual-reset event owned by the test.
class Event
{
public:
    void Set() { ::SetEvent(m_handle.get()); }
    bool WaitFor(DWORD milliseconds) const
    {
        return ::WaitForSingleObject(m_handle.get(), milliseconds) == WAIT_OBJECT_0;
    }

private:
    jvtlib::UniqueHandle m_handle{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// Runs until a stop is requested, reporting that it started and that it ended. With hold,
// Run also waits for release before it looks at the flag, so that the thread is certain to
// be running when the test acts on it.
class LoopUntilStopped : public jvtlib::CMfcWorkerThread
{
public:
    LoopUntilStopped() { release.Set(); }
    explicit LoopUntilStopped(bool /*hold*/) {}
    ~LoopUntilStopped() override
    {
        release.Set();
        Stop(true);
    }

    Event started;
    Event release;
    std::atomic<int> runs{0};
    std::atomic<bool> returned{false};

protected:
    UINT Run() override
    {
        returned = false;
        ++runs;
        started.Set();
        release.WaitFor(INFINITE);
        while (!IsStopRequested())
            ::Sleep(1);
        returned = true;
        return kStoppedExitCode;
    }
    void OnRunFailed() noexcept override {}
};

// True once the thread of the worker's last start has ended, within the test's time; a
// worker that never ends fails the test instead of hanging it.
::testing::AssertionResult EndsInTime(jvtlib::CMfcWorkerThread& worker)
{
    if (worker.GetThread() != nullptr &&
        ::WaitForSingleObject(worker.GetThread()->m_hThread, kTestTimeoutMs) == WAIT_TIMEOUT)
        return ::testing::AssertionFailure() << "the worker thread did not end within " << kTestTimeoutMs << " ms";
    worker.Wait();
    return ::testing::AssertionSuccess();
}

DWORD WINAPI RunCall(LPVOID parameter)
{
    const std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(parameter));
    (*call)();
    return 0;
}

// True once the call, run on a thread of its own, has returned within the test's time; a call
// that blocks for good fails the test instead of hanging it. Its thread is then left behind
// with what the call holds: nothing it uses may be freed under it.
::testing::AssertionResult ReturnsInTime(const char* what, std::function<void()> call)
{
    auto owned = std::make_unique<std::function<void()>>(std::move(call));
    const jvtlib::UniqueHandle thread(::CreateThread(nullptr, 0, &RunCall, owned.get(), 0, nullptr));
    if (!thread)
        return ::testing::AssertionFailure() << "no thread for " << what;
    owned.release(); // the thread deletes it
    if (::WaitForSingleObject(thread.get(), kTestTimeoutMs) == WAIT_TIMEOUT)
        return ::testing::AssertionFailure() << what << " did not return within " << kTestTimeoutMs << " ms";
    return ::testing::AssertionSuccess();
}

// Sends one message to a window of the creator thread and ends with the reply.
class AskCreator : public jvtlib::CMfcWorkerThread
{
public:
    explicit AskCreator(HWND window) : m_window(window) {}
    ~AskCreator() override { Stop(true); }

protected:
    UINT Run() override { return static_cast<UINT>(::SendMessageW(m_window, kAskCreatorMessage, 0, 0)); }
    void OnRunFailed() noexcept override {}

private:
    HWND m_window;
};

DWORD ExitCodeOf(const jvtlib::CMfcWorkerThread& worker)
{
    DWORD exitCode = 0;
    ::GetExitCodeThread(worker.GetThread()->m_hThread, &exitCode);
    return exitCode;
}

// A message-only window on the test's thread that answers kAskCreatorMessage and records
// the thread that answered.
class CreatorWindow
{
public:
    CreatorWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &CreatorWindow::WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
    }
    ~CreatorWindow() { ::DestroyWindow(m_window); }
    CreatorWindow(const CreatorWindow&) = delete;
    CreatorWindow& operator=(const CreatorWindow&) = delete;

    HWND Get() const { return m_window; }
    static DWORD AnsweringThread() { return s_answeringThread; }

private:
    static constexpr const wchar_t* kClassName = L"JvtWorkerThreadTestWindow";

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kAskCreatorMessage)
        {
            s_answeringThread = ::GetCurrentThreadId();
            return kCreatorAnswer;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    static inline DWORD s_answeringThread = 0;
    HWND m_window = nullptr;
};

// Runs the body it is given; records where and how often the failure hook ran.
class RunsBody : public jvtlib::CMfcWorkerThread
{
public:
    explicit RunsBody(std::function<UINT()> body) : m_body(std::move(body)) {}
    ~RunsBody() override { Stop(true); }

    std::atomic<int> failuresReported{0};
    std::atomic<DWORD> reportingThread{0};
    std::atomic<bool> exceptionKeptBeforeReport{false};

protected:
    UINT Run() override { return m_body(); }
    void OnRunFailed() noexcept override
    {
        exceptionKeptBeforeReport = GetException() != nullptr;
        reportingThread = ::GetCurrentThreadId();
        ++failuresReported;
    }

private:
    std::function<UINT()> m_body;
};

std::string WhatOf(const std::exception_ptr& failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    catch (int value)
    {
        return "int " + std::to_string(value);
    }
}

TEST(MfcWorkerThread, WhatRunThrowsIsKeptAndTheFailureHookEndsTheRun)
{
    const struct
    {
        const char* name;
        std::function<UINT()> body;
        const char* expected;
    } cases[] = {
        {"standard exception", []() -> UINT { throw std::runtime_error("broken"); }, "broken"},
        {"out of memory", []() -> UINT { throw std::bad_alloc(); }, "std::bad_alloc"},
        {"anything else", []() -> UINT { throw 42; }, "int 42"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunsBody worker(c.body);
        ASSERT_TRUE(worker.Start(0, 0, nullptr));
        ASSERT_TRUE(EndsInTime(worker));

        ASSERT_NE(nullptr, worker.GetException());
        EXPECT_EQ(c.expected, WhatOf(worker.GetException()));
        EXPECT_EQ(1, worker.failuresReported);
        EXPECT_TRUE(worker.exceptionKeptBeforeReport);
        EXPECT_EQ(worker.GetThread()->m_nThreadID, worker.reportingThread) << "on the worker thread";
    }
}

TEST(MfcWorkerThread, RunThatReturnsLeavesNoFailureAndTheNextStartClearsOne)
{
    bool fail = true;
    RunsBody worker([&fail]() -> UINT {
        if (fail)
            throw std::runtime_error("first run");
        return 0;
    });
    ASSERT_TRUE(worker.Start(0, 0, nullptr));
    ASSERT_TRUE(EndsInTime(worker));
    ASSERT_NE(nullptr, worker.GetException());

    fail = false;
    ASSERT_TRUE(worker.Start(0, 0, nullptr));
    ASSERT_TRUE(EndsInTime(worker));
    EXPECT_EQ(nullptr, worker.GetException()) << "the failure belongs to the run that had it";
    EXPECT_EQ(1, worker.failuresReported);
    EXPECT_EQ(0u, ExitCodeOf(worker));
}

// What a creator thread saw of a LoopUntilStopped worker it started, stopped with Stop(true),
// started again and stopped again. The worker lives on that thread, so that a Stop(true) that
// never returns fails the test (ReturnsInTime) without a second one in the worker's destructor;
// the record is shared with it, as that thread would outlive the test.
struct RestartRun
{
    bool firstRunStarted = false;
    bool stopRequestedWhileRunning = true;
    bool stoppedRunReturned = false;
    bool stopRequestedAfterStop = false;
    DWORD stoppedExitCode = 0;
    bool restarted = false;
    DWORD firstThreadId = 0;
    DWORD secondThreadId = 0;
    bool stopRequestedAfterRestart = true;
    int runs = 0;
};

TEST(MfcWorkerThread, StartStopAndRestart)
{
    const auto run = std::make_shared<RestartRun>();
    const auto startStopAndRestart = [run] {
        LoopUntilStopped worker;
        run->firstRunStarted = worker.Start(0, 0, nullptr) && worker.started.WaitFor(kTestTimeoutMs);
        if (!run->firstRunStarted)
            return;
        run->stopRequestedWhileRunning = worker.IsStopRequested();
        // On the creator thread, as the launcher stops its workers: the wait that pumps.
        worker.Stop(true);
        run->stoppedRunReturned = worker.returned;
        run->stopRequestedAfterStop = worker.IsStopRequested();
        run->stoppedExitCode = ExitCodeOf(worker);

        run->firstThreadId = worker.GetThread()->m_nThreadID;
        run->restarted = worker.Start(0, 0, nullptr);
        if (!run->restarted)
            return;
        run->secondThreadId = worker.GetThread()->m_nThreadID;
        run->stopRequestedAfterRestart = worker.IsStopRequested();
        worker.Stop(true);
        run->runs = worker.runs;
    };
    ASSERT_TRUE(ReturnsInTime("Start, Stop(true) and a restart on the creator thread", startStopAndRestart));

    ASSERT_TRUE(run->firstRunStarted);
    EXPECT_FALSE(run->stopRequestedWhileRunning);
    EXPECT_TRUE(run->stoppedRunReturned);
    EXPECT_TRUE(run->stopRequestedAfterStop) << "the flag stays set until the next start";
    EXPECT_EQ(kStoppedExitCode, run->stoppedExitCode);
    ASSERT_TRUE(run->restarted);
    EXPECT_NE(run->firstThreadId, run->secondThreadId);
    EXPECT_FALSE(run->stopRequestedAfterRestart);
    EXPECT_EQ(2, run->runs);
}

TEST(MfcWorkerThread, StartWhileRunningChangesNothing)
{
    // Held inside Run: the stop below cannot end the thread before the second start.
    LoopUntilStopped worker(true);
    ASSERT_TRUE(worker.Start(0, 0, nullptr));
    ASSERT_TRUE(worker.started.WaitFor(kTestTimeoutMs));
    CWinThread* const running = worker.GetThread();

    worker.Stop(false);
    EXPECT_FALSE(worker.Start(0, 0, nullptr));
    EXPECT_EQ(running, worker.GetThread());
    EXPECT_TRUE(worker.IsStopRequested()) << "a refused start must not clear the flag";

    worker.release.Set();
    ASSERT_TRUE(EndsInTime(worker));
    EXPECT_TRUE(worker.returned);
    EXPECT_EQ(1, worker.runs);
}

TEST(MfcWorkerThread, WaitWithoutThreadReturnsAtOnce)
{
    LoopUntilStopped worker;
    worker.Wait();
    worker.Stop(true);
    EXPECT_EQ(nullptr, worker.GetThread());
    EXPECT_EQ(0, worker.runs);
}

TEST(MfcWorkerThread, SuspendedStartRunsOnlyWhenResumed)
{
    LoopUntilStopped worker;
    ASSERT_TRUE(worker.Start(CREATE_SUSPENDED, 0, nullptr));
    // The previous suspend count tells that the thread is held, without waiting to see.
    const HANDLE thread = worker.GetThread()->m_hThread;
    EXPECT_EQ(1u, ::SuspendThread(thread));
    EXPECT_EQ(2u, ::ResumeThread(thread));
    EXPECT_FALSE(worker.started.WaitFor(0));
    worker.GetThread()->ResumeThread();
    EXPECT_TRUE(worker.started.WaitFor(kTestTimeoutMs));
}

// What a creator thread saw of an AskCreator run it started and waited for. The creator is a
// thread of its own, so that a Wait that never returns fails the test (ReturnsInTime); the
// record is shared with it, as that thread would outlive the test.
struct CreatorRun
{
    bool started = false;
    DWORD exitCode = 0;
    DWORD creatorThread = 0;
    DWORD answeringThread = 0;
    bool postedMessageLeft = false;
};

TEST(MfcWorkerThread, WaitOnCreatorAnswersMessagesSentByTheWorker)
{
    const auto run = std::make_shared<CreatorRun>();
    const auto startAndWait = [run] {
        CreatorWindow window;
        AskCreator worker(window.Get());
        run->started = window.Get() != nullptr && worker.Start(0, 0, nullptr);
        if (!run->started)
            return;
        // Without dispatching sent messages this wait would never end.
        worker.Wait();
        run->exitCode = ExitCodeOf(worker);
        run->creatorThread = ::GetCurrentThreadId();
        run->answeringThread = CreatorWindow::AnsweringThread();
    };
    ASSERT_TRUE(ReturnsInTime("Wait on the creator thread", startAndWait));

    ASSERT_TRUE(run->started);
    EXPECT_EQ(static_cast<DWORD>(kCreatorAnswer), run->exitCode);
    EXPECT_EQ(run->creatorThread, run->answeringThread);
}

TEST(MfcWorkerThread, WaitLeavesPostedMessagesInTheQueue)
{
    const auto run = std::make_shared<CreatorRun>();
    const auto startAndWait = [run] {
        CreatorWindow window;
        AskCreator worker(window.Get());
        run->started = ::PostMessageW(window.Get(), kPostedMessage, 0, 0) && worker.Start(0, 0, nullptr);
        if (!run->started)
            return;
        worker.Wait();
        MSG message;
        run->postedMessageLeft = ::PeekMessageW(&message, window.Get(), kPostedMessage, kPostedMessage, PM_REMOVE);
    };
    ASSERT_TRUE(ReturnsInTime("Wait on the creator thread", startAndWait));

    ASSERT_TRUE(run->started);
    EXPECT_TRUE(run->postedMessageLeft);
}

TEST(MfcWorkerThread, DestroyingARunningWorkerStopsAndWaits)
{
    jvtlib::UniqueHandle threadHandle;
    {
        LoopUntilStopped worker;
        ASSERT_TRUE(worker.Start(0, 0, nullptr));
        ASSERT_TRUE(worker.started.WaitFor(kTestTimeoutMs));
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), worker.GetThread()->m_hThread,
                                      ::GetCurrentProcess(), threadHandle.put(), SYNCHRONIZE, FALSE, 0));
    }
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(threadHandle.get(), 0))
        << "the thread ended before the object went";
}

// The base alone must stop and wait for a thread that runs when the object goes. Run must
// have begun before the object goes: a thread still on its way to the virtual Run would
// find the derived part gone.
class BaseOnlyStops : public jvtlib::CMfcWorkerThread
{
public:
    BaseOnlyStops(Event& started, std::atomic<bool>& returned) : m_started(started), m_returned(returned) {}

protected:
    UINT Run() override
    {
        m_started.Set();
        // Qualified: the base destructor may be running, so no virtual call here.
        while (!CMfcWorkerThread::IsStopRequested())
            ::Sleep(1);
        m_returned = true;
        return 0;
    }
    void OnRunFailed() noexcept override {}

private:
    Event& m_started;
    std::atomic<bool>& m_returned;
};

TEST(MfcWorkerThread, BaseDestructorStopsAndWaits)
{
    Event started;
    std::atomic<bool> returned{false};
    {
        BaseOnlyStops worker(started, returned);
        ASSERT_TRUE(worker.Start(0, 0, nullptr));
        ASSERT_TRUE(started.WaitFor(kTestTimeoutMs));
    }
    EXPECT_TRUE(returned);
}

} // namespace
