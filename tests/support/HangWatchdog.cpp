// Ends a test program whose current test runs far longer than any test should, with a line
// that names the test and the windows the program still shows (a hang usually waits on one of
// them), instead of leaving it to CTest's timeout, which ends the program without a word.
// It also ends a program that does not exit after its last test.
// Linked into each test program; it registers itself before the tests start.
#include "HangWatchdog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace
{
// Far above the slowest test on a loaded machine (seconds), far below CTest's timeout.
constexpr DWORD kDefaultLimitSeconds = 90;
constexpr wchar_t kLimitVariable[] = L"JVT_TEST_HANG_LIMIT_S";
constexpr UINT kHungExitCode = 3;
constexpr int kWindowTextCapacity = 200;
constexpr size_t kWhatCapacity = 512;

DWORD LimitMilliseconds()
{
    const wchar_t* text = _wgetenv(kLimitVariable);
    const unsigned long seconds = text != nullptr ? std::wcstoul(text, nullptr, 10) : 0;
    return (seconds != 0 ? seconds : kDefaultLimitSeconds) * 1000;
}

std::string Narrow(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], size, nullptr, nullptr);
    return result;
}

BOOL CALLBACK AddOwnWindow(HWND window, LPARAM lParam)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window))
        return TRUE;
    // Neither call sends a message: the thread that owns the window may be the hung one.
    wchar_t className[kWindowTextCapacity] = {};
    wchar_t title[kWindowTextCapacity] = {};
    ::GetClassNameW(window, className, kWindowTextCapacity);
    ::InternalGetWindowText(window, title, kWindowTextCapacity);
    auto& text = *reinterpret_cast<std::string*>(lParam);
    text += "\n    window \"" + Narrow(title) + "\" of class " + Narrow(className);
    return TRUE;
}

// The one deadline being watched: what runs now and when it must have ended. The watcher
// thread reads it afresh each time it wakes, so it does not matter how many starts and ends
// went by while it ran late; only the current test's deadline counts.
// It is never destroyed: the test framework deletes its listeners at exit, and the watcher
// must still be able to name a program that then hangs in its exit.
struct Watch
{
    SRWLOCK lock;
    bool armed;
    ULONGLONG deadline;       // GetTickCount64 value
    char what[kWhatCapacity]; // "<Suite.Test> did not end", or what else overran
    DWORD limitMs;
    HANDLE deadlineSet;       // auto-reset: wakes the watcher for a new deadline
};
static_assert(std::is_trivially_destructible_v<Watch>, "the watch must outlive every destructor");
Watch g_watch = {SRWLOCK_INIT, false, 0, {}, 0, nullptr};

// Atomic: set on the main thread while the watcher thread may already run.
std::atomic<void (*)()> g_wakeHook{nullptr};

void Arm(const char* what)
{
    ::AcquireSRWLockExclusive(&g_watch.lock);
    std::snprintf(g_watch.what, kWhatCapacity, "%s", what);
    g_watch.deadline = ::GetTickCount64() + g_watch.limitMs;
    g_watch.armed = true;
    ::ReleaseSRWLockExclusive(&g_watch.lock);
    ::SetEvent(g_watch.deadlineSet);
}

// The watcher wakes at the old deadline, finds nothing armed (or a later deadline) and waits on.
void Disarm()
{
    ::AcquireSRWLockExclusive(&g_watch.lock);
    g_watch.armed = false;
    ::ReleaseSRWLockExclusive(&g_watch.lock);
}

[[noreturn]] void EndTheProgram(const char* what)
{
    std::string text = "\n[  HUNG    ] " + std::string(what) + " within " + std::to_string(g_watch.limitMs / 1000) +
                       " s (" + Narrow(kLimitVariable) + "); its windows:";
    ::EnumWindows(&AddOwnWindow, reinterpret_cast<LPARAM>(&text));
    text += "\n";
    std::fflush(stdout);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::TerminateProcess(::GetCurrentProcess(), kHungExitCode);
    std::abort();
}

DWORD WINAPI WatchTheDeadline(LPVOID /*parameter*/)
{
    for (;;)
    {
        if (const auto hook = g_wakeHook.load())
            hook();
        DWORD wait = INFINITE;
        char overran[kWhatCapacity] = {};
        ::AcquireSRWLockShared(&g_watch.lock);
        if (g_watch.armed)
        {
            const ULONGLONG now = ::GetTickCount64();
            if (now >= g_watch.deadline)
                std::snprintf(overran, kWhatCapacity, "%s", g_watch.what);
            else
                wait = static_cast<DWORD>(g_watch.deadline - now);
        }
        ::ReleaseSRWLockShared(&g_watch.lock);
        if (overran[0] != '\0')
            EndTheProgram(overran);
        ::WaitForSingleObject(g_watch.deadlineSet, wait);
    }
}

class HangWatchdog : public testing::EmptyTestEventListener
{
public:
    HangWatchdog()
    {
        g_watch.limitMs = LimitMilliseconds();
        g_watch.deadlineSet = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ::CloseHandle(::CreateThread(nullptr, 0, &WatchTheDeadline, nullptr, 0, nullptr));
    }

    void OnTestStart(const testing::TestInfo& test) override
    {
        Arm((std::string(test.test_suite_name()) + "." + test.name() + " did not end").c_str());
    }
    void OnTestEnd(const testing::TestInfo& /*test*/) override { Disarm(); }
    void OnTestProgramEnd(const testing::UnitTest& /*tests*/) override
    {
        Arm("the program did not exit after its last test");
    }
};

// gtest owns the listener from here on.
const bool kWatchdogInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new HangWatchdog);
    return true;
}();

} // namespace

void jvtlib_test::SetHangWatcherWakeHook(void (*hook)())
{
    g_wakeHook = hook;
}
