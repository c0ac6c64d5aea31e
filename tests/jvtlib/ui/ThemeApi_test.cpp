// The theme functions after the exit-time clean-up has freed uxtheme: a program of its own
// calls them from a destructor that runs after that clean-up (tests/tools/ThemeApiAfterExit.cpp).
#include "tools/ThemeApiAfterExitCodes.h"

#include <jvtlib/sys/Handle.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{

// Upper bound for the wait on the child, so that a child stuck at exit fails the test instead of
// hanging the suite.
constexpr DWORD kChildTimeoutMs = 30000;
using namespace theme_api_after_exit;

TEST(ThemeApi, AfterTheExitCleanUpEveryFunctionAnswersAsWithoutTheLibrary)
{
    // CreateProcessW may write into the command line, so it needs a mutable buffer. The quotes
    // keep a path with blanks in one piece.
    std::wstring commandLine = L"\"" JVT_TEST_THEME_API_AFTER_EXIT "\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &info))
        << "error " << ::GetLastError();
    const jvtlib::UniqueHandle process(info.hProcess);
    const jvtlib::UniqueHandle thread(info.hThread);
    if (::WaitForSingleObject(process.get(), kChildTimeoutMs) != WAIT_OBJECT_0)
    {
        ::TerminateProcess(process.get(), 1);
        FAIL() << "the program did not end within " << kChildTimeoutMs / 1000 << " s";
    }
    DWORD exitCode = 0;
    ASSERT_TRUE(::GetExitCodeProcess(process.get(), &exitCode));
    // These two codes mean that the situation under test never came about, so they stop the test
    // with their own message before the real answer is compared.
    ASSERT_NE(kNoThemeLibrary, exitCode) << "uxtheme.dll is missing here: nothing was unloaded";
    ASSERT_NE(kLateUserNotReached, exitCode) << "the destructor after the clean-up never ran";
    EXPECT_EQ(kAnsweredNoTheme, exitCode) << "exit code 0x" << std::hex << exitCode;
}

} // namespace
