// Ends a test program whose current test runs far longer than any test should, with a line
// that names the test and the windows the program still shows (a hang usually waits on one of
// them), instead of leaving it to CTest's timeout, which ends the program without a word.
// It also ends a program that does not exit after its last test.
// Linked into each test program; it registers itself before the tests start.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Far above the slowest test on a loaded machine (seconds), far below CTest's timeout.
constexpr DWORD kDefaultLimitSeconds = 90;
constexpr wchar_t kLimitVariable[] = L"JVT_TEST_HANG_LIMIT_S";
constexpr UINT kHungExitCode = 3;
constexpr int kWindowTextCapacity = 200;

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

class HangWatchdog : public testing::EmptyTestEventListener
{
public:
    HangWatchdog()
        : m_limitMs(LimitMilliseconds()), m_armed(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          m_disarmed(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        ::CloseHandle(::CreateThread(nullptr, 0, &HangWatchdog::Watch, this, 0, nullptr));
    }

    void OnTestStart(const testing::TestInfo& test) override
    {
        Arm(std::string(test.test_suite_name()) + "." + test.name() + " did not end");
    }
    void OnTestEnd(const testing::TestInfo& /*test*/) override { ::SetEvent(m_disarmed); }
    void OnTestProgramEnd(const testing::UnitTest& /*tests*/) override
    {
        Arm("the program did not exit after its last test");
    }

private:
    // The text is written before the event is set and read after the watcher woke on it.
    void Arm(std::string what)
    {
        m_what = std::move(what);
        ::SetEvent(m_armed);
    }

    static DWORD WINAPI Watch(LPVOID parameter)
    {
        auto* self = static_cast<HangWatchdog*>(parameter);
        for (;;)
        {
            ::WaitForSingleObject(self->m_armed, INFINITE);
            if (::WaitForSingleObject(self->m_disarmed, self->m_limitMs) == WAIT_TIMEOUT)
                self->EndTheProgram();
        }
    }

    [[noreturn]] void EndTheProgram()
    {
        std::string text = "\n[  HUNG    ] " + m_what + " within " + std::to_string(m_limitMs / 1000) +
                           " s (" + Narrow(kLimitVariable) + "); its windows:";
        ::EnumWindows(&AddOwnWindow, reinterpret_cast<LPARAM>(&text));
        text += "\n";
        std::fflush(stdout);
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
                    nullptr);
        ::TerminateProcess(::GetCurrentProcess(), kHungExitCode);
        std::abort();
    }

    const DWORD m_limitMs;
    const HANDLE m_armed;
    const HANDLE m_disarmed;
    std::string m_what;
};

// gtest owns the listener from here on.
const bool kWatchdogInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new HangWatchdog);
    return true;
}();

} // namespace
