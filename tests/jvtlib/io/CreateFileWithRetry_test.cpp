#include <jvtlib/io/CreateFileWithRetry.h>
#include <jvtlib/sys/Handle.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr HRESULT kSharingViolation = static_cast<HRESULT>(0x80070020);
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);

class CreateFileWithRetryTest : public testing::Test
{
protected:
    void SetUp() override { jvtlib_test::WriteFile(m_path, "content"); }

    HRESULT OpenForReading(CAtlFile& file, Milliseconds& elapsed)
    {
        const Clock::time_point start = Clock::now();
        const HRESULT result =
            jvtlib::CreateFileWithRetry(file, m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        elapsed = std::chrono::duration_cast<Milliseconds>(Clock::now() - start);
        return result;
    }

    jvtlib_test::ScratchFolder m_scratch;
    const std::wstring m_path = m_scratch / L"locked.bin";
};

TEST_F(CreateFileWithRetryTest, FreeFileOpensAfterOneDelay)
{
    CAtlFile file;
    Milliseconds elapsed{};
    EXPECT_EQ(S_OK, OpenForReading(file, elapsed));
    EXPECT_NE(nullptr, static_cast<HANDLE>(file));
    EXPECT_GE(elapsed.count(), 240);
    EXPECT_LT(elapsed.count(), 750);
}

TEST_F(CreateFileWithRetryTest, FileHeldWithoutSharingGivesUpAfterFiveAttempts)
{
    jvtlib::UniqueHandle held(::CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    CAtlFile file;
    Milliseconds elapsed{};
    const HRESULT result = OpenForReading(file, elapsed);
    held.reset();
    EXPECT_EQ(kSharingViolation, result);
    EXPECT_EQ(nullptr, static_cast<HANDLE>(file));
    // Four delays of 250 ms, none before the fifth attempt.
    EXPECT_GE(elapsed.count(), 990);
    EXPECT_LT(elapsed.count(), 1240);
}

TEST_F(CreateFileWithRetryTest, FileReleasedWhileRetryingOpens)
{
    jvtlib::UniqueHandle held(::CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // Released between the second and the third attempt.
    std::thread releaser([&held] {
        std::this_thread::sleep_for(Milliseconds(600));
        held.reset();
    });
    CAtlFile file;
    Milliseconds elapsed{};
    const HRESULT result = OpenForReading(file, elapsed);
    releaser.join();
    EXPECT_EQ(S_OK, result);
    EXPECT_NE(nullptr, static_cast<HANDLE>(file));
    EXPECT_GE(elapsed.count(), 600);
}

TEST_F(CreateFileWithRetryTest, OtherErrorsAreReturnedAtOnce)
{
    CAtlFile file;
    const Clock::time_point start = Clock::now();
    const HRESULT result = jvtlib::CreateFileWithRetry(file, (m_scratch / L"missing.bin").c_str(), GENERIC_READ,
                                                       FILE_SHARE_READ, OPEN_EXISTING);
    const auto elapsed = std::chrono::duration_cast<Milliseconds>(Clock::now() - start);
    EXPECT_EQ(kFileNotFound, result);
    EXPECT_EQ(nullptr, static_cast<HANDLE>(file));
    // One delay and one attempt.
    EXPECT_GE(elapsed.count(), 240);
    EXPECT_LT(elapsed.count(), 500);
}

} // namespace
