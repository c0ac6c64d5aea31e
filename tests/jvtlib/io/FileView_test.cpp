/*
 * Checks that FileView maps the start of a file up to a limit, yet reports the size of the whole
 * file, and that it refuses an empty file.
 */
#include <jvtlib/io/FileView.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

jvtlib::UniqueHandle OpenForReading(const std::wstring& path)
{
    return jvtlib::UniqueHandle(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(FileView, MapsTheStartUpToTheLimitAndKnowsTheWholeSize)
{
    const jvtlib_test::ScratchFolder folder;
    // 2 + 10000 + 4 = 10006 bytes, more than two pages of 4096.
    const std::string content = "MZ" + std::string(10000, 'x') + "tail";
    jvtlib_test::WriteFile(folder / L"file.bin", content);
    const jvtlib::UniqueHandle file = OpenForReading(folder / L"file.bin");
    ASSERT_TRUE(file);

    struct Case
    {
        std::uint64_t limit;
        std::size_t mapped;
    };
    // Limits of one page, of less than a page, and beyond the end of the file, where the mapping
    // stops at its 10006 bytes.
    for (const Case& testCase : {Case{4096, 4096}, Case{100, 100}, Case{1 << 20, content.size()}})
    {
        SCOPED_TRACE(testCase.limit);
        jvtlib::FileView view;
        ASSERT_EQ(S_OK, view.Map(file.get(), testCase.limit));
        EXPECT_EQ(testCase.mapped, view.Size());
        EXPECT_EQ(static_cast<std::int64_t>(content.size()), view.FileSize());
        EXPECT_EQ(0, std::memcmp(content.data(), view.Data(), view.Size()));
        // Windows marks a module handle that is only a data file by setting its lowest bit.
        EXPECT_EQ(1u, reinterpret_cast<std::uintptr_t>(view.AsDataModule()) & 1u);
    }
}

TEST(FileView, EmptyFileCannotBeMapped)
{
    const jvtlib_test::ScratchFolder folder;
    jvtlib_test::WriteFile(folder / L"empty.bin", "");
    const jvtlib::UniqueHandle file = OpenForReading(folder / L"empty.bin");
    jvtlib::FileView view;
    // Windows cannot create a mapping for a file of length 0 and reports this error; the view then
    // stays empty.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_INVALID), view.Map(file.get(), 1 << 20));
    EXPECT_EQ(nullptr, view.Data());
    EXPECT_EQ(0, view.FileSize());
}

} // namespace
