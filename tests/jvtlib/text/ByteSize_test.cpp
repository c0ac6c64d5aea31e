/*
 * Fixes how byte counts become text: the unit, the number of decimals and the unit names.
 */
#include <jvtlib/text/ByteSize.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;
constexpr std::uint64_t kTiB = kGiB * 1024;

// The unit depends on the exact count, so one byte below 1 MB stays in KB although it rounds to
// 1024.0. Below a tenth of a KB, 102.4 bytes, the text is a plain 0.
TEST(FormatByteSize, ChoosesTheUnitBeforeRounding)
{
    const struct
    {
        std::uint64_t bytes;
        const wchar_t* expected;
    } cases[] = {
        {0, L"0 KB"},
        {102, L"0 KB"},
        {103, L"0.1 KB"},
        {1536, L"1.5 KB"},
        {kMiB - 1, L"1024.0 KB"},
        {kMiB, L"1.0 MB"},
        {kGiB - 1, L"1024.0 MB"},
        {kGiB, L"1.00 GB"},
        {kTiB, L"1.00 TB"},
        {kTiB * 1024, L"1024.00 TB"},
        {UINT64_MAX, L"16777216.00 TB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.expected, jvtlib::FormatByteSize(c.bytes, {}));
    }
}

TEST(FormatByteSize, UsesTheCallersUnitNamesPaddedWithEmptyOnes)
{
    // With two names the GB name is empty but its blank remains; a fifth name is never used.
    const std::vector<CString> two = {L"KiB", L"MiB"};
    EXPECT_EQ(L"0 KiB", jvtlib::FormatByteSize(5, two));
    EXPECT_EQ(L"2.0 MiB", jvtlib::FormatByteSize(2 * kMiB, two));
    EXPECT_EQ(L"1.00 ", jvtlib::FormatByteSize(kGiB, two));
    const std::vector<CString> five = {L"a", L"b", L"c", L"d", L"e"};
    EXPECT_EQ(L"1024.00 d", jvtlib::FormatByteSize(kTiB * 1024, five));
}

} // namespace
