/*
 * Checks the ownership rules of the handle wrapper with a fake handle type: plain ints, with -1 as
 * the empty value, whose deleter writes each closed value to a shared list. The tests compare that
 * list to see what was closed and in which order. The last test uses real kernel handles instead.
 */
#include <jvtlib/sys/Handle.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int> g_closed;

struct RecordingDeleter
{
    void operator()(int value) const noexcept
    {
        g_closed.push_back(value);
        ::SetLastError(ERROR_ACCESS_DENIED);  // a close that disturbs the last error
    }
};
using TestHandle = jvtlib::Handle<int, -1, RecordingDeleter>;

class HandleTest : public ::testing::Test
{
protected:
    // The list is global and outlives a test, so it must be emptied before each one.
    void SetUp() override { g_closed.clear(); }
};

TEST_F(HandleTest, ClosesOnceWhenDestroyedOrReplaced)
{
    {
        TestHandle owner(1);
        owner.reset(2);
        EXPECT_EQ((std::vector<int>{1}), g_closed);
        TestHandle other(std::move(owner));
        EXPECT_EQ(-1, owner.get());
        EXPECT_EQ(2, other.get());
        TestHandle third(3);
        third = std::move(other);
        EXPECT_EQ((std::vector<int>{1, 3}), g_closed);
    }
    // Only third still owns a value here; owner and other were moved from and hold -1, so leaving
    // the block adds just the 2.
    EXPECT_EQ((std::vector<int>{1, 3, 2}), g_closed);
}

TEST_F(HandleTest, ReleaseAndInvalidValueCloseNothing)
{
    {
        TestHandle empty;
        EXPECT_FALSE(empty);
        TestHandle released(5);
        EXPECT_TRUE(released);
        EXPECT_EQ(5, released.release());
    }
    EXPECT_TRUE(g_closed.empty());
}

TEST_F(HandleTest, PutClosesTheOldValueFirst)
{
    TestHandle owner(7);
    int* slot = owner.put();
    EXPECT_EQ((std::vector<int>{7}), g_closed);
    *slot = 8;
    EXPECT_EQ(8, owner.get());
}

TEST_F(HandleTest, ClosingKeepsTheLastError)
{
    TestHandle owner(9);
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    owner.reset();
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), ::GetLastError());
}

TEST_F(HandleTest, KernelHandleTreatsBothNoneValuesAsEmpty)
{
    EXPECT_FALSE(jvtlib::UniqueHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(jvtlib::UniqueHandle(nullptr));
    jvtlib::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    // The copy keeps the number after reset, so SetEvent can show that the handle behind it is
    // gone.
    HANDLE raw = event.get();
    event.reset();
    EXPECT_FALSE(::SetEvent(raw));  // closed
}

} // namespace
