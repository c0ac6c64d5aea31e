// A test program that hangs on purpose, for the checks of the hang watchdog linked into it:
//   hang_watchdog_probe [gtest options]   many short tests, then one that never ends
//   ... --hang-at-exit                    the short tests pass; the program then hangs in a
//                                         destructor that runs after the test framework's
// Either way the watchdog must end the program with a line naming what hung (CTest checks it).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// Enough starts and ends back to back that the watcher thread falls behind them: a watchdog
// that counts wake-ups instead of reading the current test loses track here.
constexpr int kShortTests = 2000;
constexpr char kSuiteName[] = "HangWatchdogProbe";
constexpr char kHangAtExitOption[] = "--hang-at-exit";
constexpr unsigned kLoadThreadsPerProcessor = 4;

bool g_hangAtExit = false;

// Busy threads beside the short tests, as on a loaded machine: a woken watcher thread then
// waits for a processor while more tests start and end.
std::atomic<bool> g_loadWanted{true};

DWORD WINAPI Spin(LPVOID /*parameter*/)
{
    while (g_loadWanted.load())
    {
    }
    return 0;
}

void StartLoad()
{
    for (unsigned i = 0; i < kLoadThreadsPerProcessor * std::thread::hardware_concurrency(); ++i)
        ::CloseHandle(::CreateThread(nullptr, 0, &Spin, nullptr, 0, nullptr));
}

class ShortTest : public testing::Test
{
    void TestBody() override {}
};

class NeverEndingTest : public testing::Test
{
    void TestBody() override
    {
        g_loadWanted = false;
        ::Sleep(INFINITE);
    }
};

// Constructed before the test framework's objects of default priority, so destroyed after
// them: by then the framework has deleted its listeners, the watchdog among them.
struct HangsAfterTheFramework
{
    ~HangsAfterTheFramework()
    {
        if (g_hangAtExit)
            ::Sleep(INFINITE);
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
    {
        Register<NeverEndingTest>("HangsAfterManyShortTests");
        StartLoad();
    }
    return RUN_ALL_TESTS();
}
