/*
 * Checks when CreateFileWithRetry waits, tries again and gives up. Open passes a pause function
 * that records each delay and can run a callback, so a test can change the state of the file
 * between two attempts. The delay comes before an attempt, the first one included; only a sharing
 * violation leads to another attempt, and the fifth is the last.
 */
#include <jvtlib/io/CreateFileWithRetry.h>
#include <jvtlib/sys/Handle.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Win32 error 32 (0x20) as an HRESULT; the next constant is error 2 in the same form.
constexpr HRESULT kSharingViolation = static_cast<HRESULT>(0x80070020);
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);
constexpr DWORD kDelay = 250;

// The delays are recorded instead of slept, so the tests see the schedule without a clock.
class CreateFileWithRetryTest : public testing::Test
{
protected:
    void SetUp() override { jvtlib_test::WriteFile(m_path, "content"); }

    HRESULT Open(CAtlFile& file, const std::wstring& path, const std::function<void()>& duringPause = {})
    {
        return jvtlib::CreateFileWithRetry(file, path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                           [&](DWORD milliseconds) {
                                               m_pauses.push_back(milliseconds);
                                               if (duringPause)
                                                   duringPause();
                                           });
    }

    jvtlib_test::ScratchFolder m_scratch;
    // Built from m_scratch, which must therefore be declared before it.
    const std::wstring m_path = m_scratch / L"locked.bin";
    std::vector<DWORD> m_pauses;
};

TEST_F(CreateFileWithRetryTest, FreeFileOpensAfterOneDelay)
{
    CAtlFile file;
    EXPECT_EQ(S_OK, Open(file, m_path));
    EXPECT_NE(nullptr, static_cast<HANDLE>(file));
    // Even a file that is free costs one delay, because the wait precedes the first attempt.
    EXPECT_EQ(std::vector<DWORD>{kDelay}, m_pauses);
}

TEST_F(CreateFileWithRetryTest, FileHeldWithoutSharingGivesUpAfterFiveAttempts)
{
    // Share mode 0 refuses every other open while this handle lives.
    jvtlib::UniqueHandle held(::CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    CAtlFile file;
    EXPECT_EQ(kSharingViolation, Open(file, m_path));
    EXPECT_EQ(nullptr, static_cast<HANDLE>(file));
    // Four delays, none before the fifth attempt.
    EXPECT_EQ(std::vector<DWORD>(4, kDelay), m_pauses);
}

TEST_F(CreateFileWithRetryTest, FileReleasedWhileRetryingOpens)
{
    jvtlib::UniqueHandle held(::CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    CAtlFile file;
    // Released during the second delay: the second attempt opens it.
    EXPECT_EQ(S_OK, Open(file, m_path, [&] {
                  // The delay is recorded before the callback runs, so a size of 2 means the
                  // second pause.
                  if (m_pauses.size() == 2)
                      held.reset();
              }));
    EXPECT_NE(nullptr, static_cast<HANDLE>(file));
    EXPECT_EQ(std::vector<DWORD>(2, kDelay), m_pauses);
}

TEST_F(CreateFileWithRetryTest, OtherErrorsAreReturnedAtOnce)
{
    CAtlFile file;
    EXPECT_EQ(kFileNotFound, Open(file, m_scratch / L"missing.bin"));
    EXPECT_EQ(nullptr, static_cast<HANDLE>(file));
    // This is the delay before the first attempt; a missing file is not tried again.
    EXPECT_EQ(std::vector<DWORD>{kDelay}, m_pauses);
}

} // namespace
