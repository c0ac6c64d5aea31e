/*
 * Checks that a callable held by a ScopeExit runs exactly once however the scope is left, unless
 * Dismiss was called, and that the calling thread's last-error code survives it.
 */
#include <jvtlib/sys/ScopeExit.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

TEST(ScopeExit, RunsOnceOnEveryWayOutUnlessDismissed)
{
    int runs = 0;
    {
        const jvtlib::ScopeExit count([&]() noexcept { ++runs; });
    }
    EXPECT_EQ(1, runs) << "ordinary end of scope";

    runs = 0;
    EXPECT_THROW(
        {
            const jvtlib::ScopeExit count([&]() noexcept { ++runs; });
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_EQ(1, runs) << "exception";

    runs = 0;
    {
        jvtlib::ScopeExit count([&]() noexcept { ++runs; });
        count.Dismiss();
    }
    EXPECT_EQ(0, runs) << "dismissed";
}

TEST(ScopeExit, KeepsTheLastErrorOfTheFailedCall)
{
    {
        // The callable runs after error 2 is set and overwrites it with 5, so reading 2 afterwards
        // proves that the guard restored the code.
        const jvtlib::ScopeExit disturb([]() noexcept { ::SetLastError(ERROR_ACCESS_DENIED); });
        ::SetLastError(ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), ::GetLastError());
}

} // namespace
