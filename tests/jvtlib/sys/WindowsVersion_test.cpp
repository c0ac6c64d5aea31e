#include <jvtlib/sys/WindowsVersion.h>

#include <gtest/gtest.h>

namespace
{

TEST(WindowsVersion, PacksMajorHighAndMinorLow)
{
    EXPECT_EQ(0x60000u, jvtlib::MakeOsVersion(6, 0));
    EXPECT_EQ(0x60001u, jvtlib::MakeOsVersion(6, 1));
    EXPECT_EQ(0xA0000u, jvtlib::MakeOsVersion(10, 0));
    // Only the low 16 bits of the minor version count.
    EXPECT_EQ(0x60003u, jvtlib::MakeOsVersion(6, 0x10003));
}

TEST(WindowsVersion, ReportsTheRunningSystem)
{
    const OSVERSIONINFOW info = jvtlib::GetOsVersionInfo();
    EXPECT_GE(info.dwMajorVersion, 5u);
    EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), info.dwPlatformId);
    EXPECT_EQ(jvtlib::MakeOsVersion(info.dwMajorVersion, info.dwMinorVersion), jvtlib::GetOsVersion());
    // The supported systems (and Wine's default) are all Vista or later.
    EXPECT_GE(jvtlib::GetOsVersion(), jvtlib::kWindowsVistaVersion);
}

TEST(WindowsVersion, Wow64AgreesWithTheSystem)
{
    if (sizeof(void*) == 8)
    {
        EXPECT_FALSE(jvtlib::IsWow64());
        return;
    }
    BOOL wow64 = FALSE;
    ASSERT_TRUE(::IsWow64Process(::GetCurrentProcess(), &wow64));
    EXPECT_EQ(wow64 == TRUE, jvtlib::IsWow64());
}

} // namespace
