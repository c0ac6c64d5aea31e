/*
 * Pins down how the path helpers treat text, files, loaded modules and file URLs. The text helpers
 * run through tables of input and expected output, many of them edge cases where the result
 * follows from the characters alone and not from what Windows would make of the path. The file
 * size tests write real files into a scratch folder. The module and URL tests also cover failure,
 * which is reported by empty text in one function and by std::system_error in others.
 */
#include <jvtlib/io/Paths.h>

#include <jvtlib/sys/Handle.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <system_error>

namespace
{

// Empty text stays empty, as a backslash would turn "no folder" into the root of the current
// drive. Only a backslash counts as present, so "C:/x/" gets one after its slash. "C:" becomes
// "C:\", which changes its meaning from the current folder on that drive to its root.
TEST(Paths, TrailingBackslashIsAddedOnce)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"", L""},
        {L"C:\\x", L"C:\\x\\"},
        {L"C:\\x\\", L"C:\\x\\"},
        {L"C:/x/", L"C:/x/\\"},
        {L"\\", L"\\"},
        {L"C:", L"C:\\"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // AddTrailingBackslash changes its argument, so it works on a copy. WithTrailingBackslash
        // returns the result, and both must agree.
        CString path = c.path;
        jvtlib::AddTrailingBackslash(path);
        EXPECT_EQ(c.expected, path);
        EXPECT_EQ(c.expected, jvtlib::WithTrailingBackslash(c.path));
    }
}

// Only the end of the folder decides whether a backslash is put in. A name that starts with one
// therefore gives two, as in "C:\a" and "\b". A null name leaves the folder with its backslash,
// and an empty folder adds none.
TEST(Paths, CombinePathJoinsWithOneBackslashAndDoesNotLookAtTheName)
{
    const struct
    {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\a", L"b.txt", L"C:\\a\\b.txt"},
        {L"C:\\a\\", L"b.txt", L"C:\\a\\b.txt"},
        {L"", L"b.txt", L"b.txt"},
        {L"C:\\a", nullptr, L"C:\\a\\"},
        {L"", nullptr, L""},
        {L"C:\\a", L"\\b", L"C:\\a\\\\b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.folder << " + " << (c.name != nullptr ? c.name : L"(null)"));
        EXPECT_EQ(c.expected, jvtlib::CombinePath(c.folder, c.name));
    }
}

// Folders are not told apart from the file name: in "C:\a.b\c" the last dot belongs to the folder,
// so the extension is ".b\c". Without a dot the results are empty text and ".", so RemoveExtension
// does not hand back the unchanged path.
TEST(Paths, ExtensionIsTakenFromTheLastDotOfTheWholeText)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* withoutExtension;
        const wchar_t* extension;
    } cases[] = {
        {L"C:\\a\\setup.exe", L"C:\\a\\setup", L".exe"},
        {L"setup.tar.gz", L"setup.tar", L".gz"},
        {L"C:\\a.b\\c", L"C:\\a", L".b\\c"},
        {L"C:\\a\\setup", L"", L"."},
        {L"setup", L"", L"."},
        {L"setup.", L"setup", L"."},
        {L".hidden", L"", L".hidden"},
        {L"", L"", L"."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.withoutExtension, jvtlib::RemoveExtension(c.path));
        EXPECT_EQ(c.extension, jvtlib::GetExtension(c.path));
    }
}

// One trailing backslash is dropped, then the text after the last remaining one is taken.
// "C:\a\b\" becomes "C:\a\b" and gives "b", but "C:\a\\" becomes "C:\a\" and gives nothing. A
// forward slash does not separate names here.
TEST(Paths, GetFileNameIgnoresOneTrailingBackslash)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\a\\b.txt", L"b.txt"},
        {L"C:\\a\\b\\", L"b"},
        {L"C:\\", L"C:"},
        {L"name", L"name"},
        {L"", L""},
        {L"\\", L""},
        {L"C:\\a\\\\", L""},
        {L"C:/a/b", L"C:/a/b"},
        {L"\\\\server\\share", L"share"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expected, jvtlib::GetFileName(c.path));
    }
}

// Two leading backslashes, or a letter followed by a colon, make a path absolute. So "\dir" counts
// as relative and "C:dir" as absolute, although Windows completes both from the current drive or
// folder. Null is accepted and counts as relative.
TEST(Paths, IsRelativePathKnowsOnlyDriveLettersAndUncPrefixes)
{
    const struct
    {
        const wchar_t* path;
        bool relative;
    } cases[] = {
        {nullptr, true},
        {L"", true},
        {L"x", true},
        {L"\\", true},
        {L"\\dir", true},
        {L"//srv/x", true},
        {L"1:", true},
        {L"dir\\file", true},
        {L":\\x", true},
        {L"\\\\srv\\x", false},
        {L"\\\\", false},
        {L"c:", false},
        {L"C:dir", false},
        {L"C:\\dir", false},
        {L"z:/dir", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path != nullptr ? c.path : L"(null)");
        EXPECT_EQ(c.relative, jvtlib::IsRelativePath(c.path));
    }
}

// An empty file gives 0 and a missing one -1, so callers must test for a negative value and not
// for zero.
TEST(Paths, GetFileSize64ReadsTheSizeOrGivesMinusOne)
{
    const jvtlib_test::ScratchFolder folder;
    const std::wstring file = folder / L"five.bin";
    jvtlib_test::WriteFile(file, "12345");
    EXPECT_EQ(5, jvtlib::GetFileSize64(file.c_str()));

    const std::wstring empty = folder / L"empty.bin";
    jvtlib_test::WriteFile(empty, "");
    EXPECT_EQ(0, jvtlib::GetFileSize64(empty.c_str()));

    EXPECT_EQ(-1, jvtlib::GetFileSize64((folder / L"missing.bin").c_str()));
}

TEST(Paths, GetFileSize64JoinsBothSizeWords)
{
    // A sparse file past 4 GiB costs no disk space.
    const jvtlib_test::ScratchFolder folder;
    const std::wstring file = folder / L"large.bin";
    // The size is 0x100000007, with 1 in the high word and 7 in the low one. Dropping the high
    // word would give 7, and swapping the words would give another wrong number.
    const std::int64_t size = (std::int64_t(1) << 32) + 7;
    jvtlib::UniqueHandle handle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(handle);
    // DeviceIoControl needs this variable when no OVERLAPPED structure is passed. The result of
    // the call is ignored, because a file that is not sparse still gets the same size.
    DWORD returned = 0;
    ::DeviceIoControl(handle.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // SetEndOfFile sets the end at the current file position, so the pointer has to be moved
    // first.
    const bool extended = ::SetFilePointerEx(handle.get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle.get());
    // The handle was opened without sharing, so it is closed before the file is looked up by its
    // path.
    handle.reset();
    ASSERT_TRUE(extended);
    EXPECT_EQ(size, jvtlib::GetFileSize64(file.c_str()));
}

TEST(Paths, ModulePathsNameTheRunningProgram)
{
    const CString path = jvtlib::GetModulePath(nullptr);
    // Depends on the name of the test program. Letter case is ignored, as it may differ in the
    // path that Windows reports.
    EXPECT_EQ(0, _wcsicmp(L"jvtlib_tests.exe", jvtlib::GetFileName(path).c_str())) << path;
    EXPECT_FALSE(jvtlib::IsRelativePath(path.c_str()));
    EXPECT_EQ(path, jvtlib::GetModuleFilePath(nullptr));

    const boost::filesystem::path folder = jvtlib::GetModuleFolder();
    // The folder comes without a trailing backslash, unlike the folder properties.
    EXPECT_EQ(path.substr(0, path.rfind(L'\\')), folder.wstring());

    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    EXPECT_EQ(0, _wcsicmp(L"kernel32.dll", jvtlib::GetFileName(jvtlib::GetModulePath(kernel)).c_str()));
}

// The same failure is reported in two ways: GetModulePath gives empty text, GetModuleFilePath
// throws with the Windows error code.
TEST(Paths, ModulePathOfAnUnknownModuleFails)
{
    // Not the base address of any loaded module.
    const HMODULE notAModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x10));
    EXPECT_EQ(L"", jvtlib::GetModulePath(notAModule));
    try
    {
        jvtlib::GetModuleFilePath(notAModule);
        FAIL() << "no exception";
    }
    catch (const std::system_error& error)
    {
        EXPECT_NE(0, error.code().value());
        EXPECT_EQ(std::system_category(), error.code().category());
        // The message is searched for and not compared as a whole, since std::system_error adds
        // the text of the code, which depends on the system language.
        EXPECT_NE(std::string::npos, std::string(error.what()).find("GetModuleFileName() failed")) << error.what();
    }
}

// Backslashes become slashes and a space becomes %20, and the way back undoes both. The round trip
// also keeps the trailing backslash of a folder.
TEST(Paths, FileUrlsConvertBothWays)
{
    EXPECT_EQ(L"file:///C:/Program%20Files/a.txt", jvtlib::UrlFromPath(L"C:\\Program Files\\a.txt"));
    EXPECT_EQ(L"C:\\Program Files\\a.txt", jvtlib::PathFromUrl(L"file:///C:/Program%20Files/a.txt"));
    const std::wstring folder = L"C:\\users\\x y\\";
    EXPECT_EQ(folder, jvtlib::PathFromUrl(jvtlib::UrlFromPath(folder)));
    // A text that is a URL already comes back as it is (S_FALSE).
    EXPECT_EQ(L"http://example.org/a", jvtlib::UrlFromPath(L"http://example.org/a"));
}

TEST(Paths, PathFromUrlThrowsForAnythingButAFileUrl)
{
    try
    {
        jvtlib::PathFromUrl(L"http://example.org/a");
        FAIL() << "no exception";
    }
    catch (const std::system_error& error)
    {
        // A failed HRESULT has its top bit set and is negative as a signed number, which sets it
        // apart from the positive codes of GetLastError.
        EXPECT_LT(error.code().value(), 0) << "an HRESULT";
        EXPECT_NE(std::string::npos, std::string(error.what()).find("Could not create path from URL")) << error.what();
    }
}

} // namespace
