// A test program that hangs on purpose, for the checks of the hang watchdog linked into it:
//   hang_watchdog_probe [gtest options]   many short tests, then one that never ends
//   ... --hang-at-exit                    the short tests pass; the program then hangs in a
//                                         destructor that runs after the test framework's
// Either way the watchdog must end the program with a line naming what hung (CTest checks it).
#include "HangWatchdog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace
{
// Short tests that start and end while the watcher is held: a watchdog that counts wake-ups
// instead of reading the current test's deadline then pairs the hang's start with one of their
// ends, and watches nothing.
constexpr int kShortTests = 2000;
constexpr char kSuiteName[] = "HangWatchdogProbe";
constexpr char kHangAtExitOption[] = "--hang-at-exit";

bool g_hangAtExit = false;

// Set once the program hangs. Until then the watcher is held as it begins a round: it falls
// behind the short tests on every run, as a busy machine may make it now and then.
const HANDLE g_hangBegun = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

void HoldTheWatcherUntilTheHang()
{
    ::WaitForSingleObject(g_hangBegun, INFINITE);
}

void Hang()
{
    ::SetEvent(g_hangBegun);
    ::Sleep(INFINITE);
}

class ShortTest : public testing::Test
{
    void TestBody() override {}
};

class NeverEndingTest : public testing::Test
{
    void TestBody() override { Hang(); }
};

// Constructed before the test framework's objects of default priority, so destroyed after
// them: by then the framework has deleted its listeners, the watchdog among them.
struct HangsAfterTheFramework
{
    ~HangsAfterTheFramework()
    {
        if (g_hangAtExit)
            Hang();
    }
};
HangsAfterTheFramework g_hangsAfterTheFramework __attribute__((init_priority(101)));

template <typename Fixture>
void Register(const std::string& name)
{
    testing::RegisterTest(kSuiteName, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new Fixture; });
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    g_hangAtExit = argc > 1 && std::strcmp(argv[1], kHangAtExitOption) == 0;
    // Registered in the order they run.
    for (int i = 0; i < kShortTests; ++i)
        Register<ShortTest>("Short" + std::to_string(i));
    if (!g_hangAtExit)
        Register<NeverEndingTest>("HangsAfterManyShortTests");
    jvtlib_test::SetHangWatcherWakeHook(&HoldTheWatcherUntilTheHang);
    return RUN_ALL_TESTS();
}
