/*
 * Checks recursive folder deletion and the lookup of well-known folders and drives against the
 * real file system. Each deletion test builds its tree in a scratch folder, calls DeleteFolder
 * with some flags, and then looks at what is left, since the walk may go on after a failure and
 * still return false. Small helpers list folders and make folder links, on Windows directly and on
 * Wine by running Unix programs. The other tests compare the lookup functions with what Windows
 * itself reports.
 */
#include <jvtlib/io/Folders.h>

#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/Handle.h>

#include "support/ScratchFolder.h"
#include "support/SkipOrFail.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using jvtlib_test::Exists;
using jvtlib_test::WriteFile;
namespace Flags = jvtlib::DeleteFolderFlags;

// StopOnError is left out, so one failure does not keep the rest of the tree from being deleted.
constexpr unsigned kApplicationFlags = Flags::RemoveFolder | Flags::Recursive | Flags::ForceReadOnly;

// INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass as
// a folder.
bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool EndsWithBackslash(const CString& path)
{
    return !path.empty() && path.back() == L'\\';
}

// The names in the folder in the order FindFirstFileW gives them, without "." and "..".
std::vector<std::wstring> ListInSearchOrder(const std::wstring& folder)
{
    // A folder that cannot be searched gives the same empty list as an empty one, so a caller who
    // cares must check that it exists.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry = {};
    const jvtlib::UniqueFindHandle search(::FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!search)
        return names;
    // The first entry came with FindFirstFileW, so it is handled before the next one is fetched.
    do
    {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(search.get(), &entry));
    return names;
}

// Both bits are needed: a normal folder lacks the reparse point bit, and a link to a file lacks
// the directory bit.
bool IsLinkedFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    const DWORD linkedFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & linkedFolder) == linkedFolder;
}

// Tells how the link was made, which decides whether DeleteFolder can be expected to remove it.
enum class FolderLink
{
    None,
    Windows,
    Unix,
};

// Runs a Unix program in the folder under Wine and waits until done() holds. Wine's handle of
// a Unix process does not wait for it, so the result is looked for instead. False when there
// is no such program (not Wine); a program that ran without the result fails the test.
bool RunUnixCommand(const std::wstring& folder, const wchar_t* program, std::wstring commandLine,
                    const std::function<bool()>& done)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the function's own copy and not a
    // literal.
    if (!::CreateProcessW(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process))
        return false;
    const jvtlib::UniqueHandle thread(process.hThread);
    const jvtlib::UniqueHandle processHandle(process.hProcess);
    // Bounds only a failure: a busy machine may take long to start the program.
    constexpr ULONGLONG kResultTimeoutMs = 30000;
    constexpr DWORD kCheckIntervalMs = 50;
    const ULONGLONG deadline = ::GetTickCount64() + kResultTimeoutMs;
    // The result is checked before the deadline, so one that appears during the last sleep still
    // counts.
    while (!done())
    {
        if (::GetTickCount64() >= deadline)
        {
            ADD_FAILURE() << "\"" << commandLine.c_str() << "\" did not take effect within " << kResultTimeoutMs
                          << " ms";
            return false;
        }
        ::Sleep(kCheckIntervalMs);
    }
    return true;
}

// Makes folder\name a link to the folder relativeTarget. Windows: a folder symbolic link
// (needs the privilege or developer mode). Wine's CreateSymbolicLinkW does nothing, but Wine
// runs Unix programs and reports a Unix symbolic link as a linked folder.
FolderLink MakeFolderLink(const std::wstring& folder, const wchar_t* name, const wchar_t* relativeTarget)
{
    // The path is used by Windows only; the Unix program gets the bare name and runs inside the
    // folder.
    const std::wstring link = folder + L"\\" + name;
    std::wstring target = relativeTarget;
    // Windows wants backslashes in the target, while the ln command below gets the slashes
    // unchanged.
    std::replace(target.begin(), target.end(), L'/', L'\\');
    ::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    // The attributes decide and not the return value, because the call may claim success without
    // making a link.
    if (IsLinkedFolder(link))
        return FolderLink::Windows;

    // The command line is split at spaces, so neither the name nor the target may contain one. The
    // target is relative to the folder that holds the link: "../outside" seen from tree is its
    // sibling.
    if (RunUnixCommand(folder, L"Z:\\bin\\ln", std::wstring(L"ln -s ") + relativeTarget + L" " + name,
                       [&] { return IsLinkedFolder(link); }))
        return FolderLink::Unix;
    return FolderLink::None;
}

// Removes a link made by MakeFolderLink on Wine, which the scratch folder could not remove.
void RemoveUnixLink(const std::wstring& folder, const wchar_t* name)
{
    const std::wstring link = folder + L"\\" + name;
    // The name has no slash at its end, so rm removes the link itself and not what it points to.
    RunUnixCommand(folder, L"Z:\\bin\\rm", std::wstring(L"rm -f ") + name, [&] { return !IsLinkedFolder(link); });
}

// Most tests delete the scratch folder itself, so Root() may be gone before the fixture is
// destroyed.
class DeleteFolderTest : public testing::Test
{
protected:
    // root\a.txt, root\ro.txt (read-only), root\sub\b.txt, root\sub\deeper\ro2.txt (read-only),
    // root\sub\empty\.
    void MakeTree()
    {
        WriteFile(m_scratch / L"a.txt", "a");
        WriteFile(m_scratch / L"ro.txt", "ro", FILE_ATTRIBUTE_READONLY);
        ::CreateDirectoryW((m_scratch / L"sub").c_str(), nullptr);
        WriteFile(m_scratch / L"sub\\b.txt", "b");
        ::CreateDirectoryW((m_scratch / L"sub\\deeper").c_str(), nullptr);
        WriteFile(m_scratch / L"sub\\deeper\\ro2.txt", "ro2", FILE_ATTRIBUTE_READONLY);
        ::CreateDirectoryW((m_scratch / L"sub\\empty").c_str(), nullptr);
        // The deepest file exists only if the folders above it were made, and the read-only bit
        // must really be set, or the tests of ForceReadOnly would prove nothing.
        ASSERT_TRUE(Exists(m_scratch / L"sub\\deeper\\ro2.txt"));
        ASSERT_NE(0u, ::GetFileAttributesW((m_scratch / L"ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    }

    const std::wstring& Root() const { return m_scratch.Path(); }

    jvtlib_test::ScratchFolder m_scratch;
};

TEST_F(DeleteFolderTest, ApplicationFlagsRemoveTheWholeTreeWithReadOnlyFiles)
{
    MakeTree();
    EXPECT_TRUE(jvtlib::DeleteFolder(Root().c_str(), kApplicationFlags));
    EXPECT_FALSE(Exists(Root()));
}

TEST_F(DeleteFolderTest, TrailingBackslashIsAccepted)
{
    MakeTree();
    // The existence check uses the path without the backslash, so it asks for the same folder in
    // its plain form.
    EXPECT_TRUE(jvtlib::DeleteFolder((Root() + L"\\").c_str(), kApplicationFlags));
    EXPECT_FALSE(Exists(Root()));
}

TEST_F(DeleteFolderTest, RelativePathIsRefusedAndNothingIsDeleted)
{
    MakeTree();
    // Relative to the scratch folder, which becomes the current directory for the test.
    const CString before = jvtlib::GetCurrentDir();
    // From here "sub" and "." name real folders, so a refusal must come from the form of the path
    // and not from a missing folder.
    ASSERT_TRUE(::SetCurrentDirectoryW(Root().c_str()));
    // A plain name, a path without a drive, the current folder and an empty path. The last error
    // is cleared before each call, so an old value cannot pass for the expected one.
    for (const wchar_t* relative : {L"sub", L"\\sub", L".", L""})
    {
        SCOPED_TRACE(relative);
        ::SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(jvtlib::DeleteFolder(relative, kApplicationFlags));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError());
    }
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(jvtlib::DeleteFolder(nullptr, kApplicationFlags));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError());
    ::SetCurrentDirectoryW(before.c_str());
    // Checked after the old current directory is back; the paths are absolute and do not depend on
    // it.
    EXPECT_TRUE(Exists(m_scratch / L"a.txt"));
    EXPECT_TRUE(Exists(m_scratch / L"sub\\b.txt"));
}

TEST_F(DeleteFolderTest, MissingFolderFailsOnlyWhenItIsToBeRemoved)
{
    const std::wstring missing = m_scratch / L"missing";
    EXPECT_FALSE(jvtlib::DeleteFolder(missing.c_str(), kApplicationFlags));
    // Without RemoveFolder the call only has to leave nothing inside, and a folder that does not
    // exist has nothing inside.
    EXPECT_TRUE(jvtlib::DeleteFolder(missing.c_str(), Flags::Recursive | Flags::ForceReadOnly));
}

TEST_F(DeleteFolderTest, WithoutRemoveFolderTheEmptiedFolderStays)
{
    MakeTree();
    EXPECT_TRUE(jvtlib::DeleteFolder(Root().c_str(), Flags::Recursive | Flags::ForceReadOnly));
    // Needed beside the next check, because the list of a missing folder would be empty too.
    EXPECT_TRUE(IsFolder(Root()));
    EXPECT_TRUE(ListInSearchOrder(Root()).empty());
}

TEST_F(DeleteFolderTest, WithoutRecursiveSubfoldersAreLeftAloneAndAreNoFailure)
{
    MakeTree();
    // RemoveFolder is left out as well: with sub still in it, the root could not be removed.
    EXPECT_TRUE(jvtlib::DeleteFolder(Root().c_str(), Flags::ForceReadOnly));
    EXPECT_FALSE(Exists(m_scratch / L"a.txt"));
    EXPECT_FALSE(Exists(m_scratch / L"ro.txt"));
    EXPECT_TRUE(Exists(m_scratch / L"sub\\b.txt"));
    EXPECT_TRUE(Exists(m_scratch / L"sub\\deeper\\ro2.txt"));
}

TEST_F(DeleteFolderTest, WithoutForceReadOnlyTheWalkGoesOnAndReportsFailure)
{
    MakeTree();
    // The two read-only files keep deeper, sub and the root alive, but a.txt, b.txt and the folder
    // sub\empty must still go.
    EXPECT_FALSE(jvtlib::DeleteFolder(Root().c_str(), Flags::RemoveFolder | Flags::Recursive));
    EXPECT_TRUE(Exists(m_scratch / L"ro.txt"));
    EXPECT_TRUE(Exists(m_scratch / L"sub\\deeper\\ro2.txt"));
    EXPECT_FALSE(Exists(m_scratch / L"a.txt"));
    EXPECT_FALSE(Exists(m_scratch / L"sub\\b.txt"));
    EXPECT_FALSE(Exists(m_scratch / L"sub\\empty"));
    // Read-only files are not touched at all.
    EXPECT_NE(0u, ::GetFileAttributesW((m_scratch / L"ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(DeleteFolderTest, StopOnErrorEndsTheWalkAtTheFirstFailure)
{
    for (const wchar_t* name : {L"1.txt", L"2.txt", L"3.txt", L"4.txt", L"5.txt"})
        WriteFile(m_scratch / name, "x");
    WriteFile(m_scratch / L"ro.txt", "ro", FILE_ATTRIBUTE_READONLY);
    // Written after ro.txt, so that a file system that lists in order of creation has entries on
    // both sides of the failing one.
    WriteFile(m_scratch / L"6.txt", "x");
    // Taken before the deletion: the order depends on the file system, and the walk is expected to
    // follow the same order.
    const std::vector<std::wstring> order = ListInSearchOrder(Root());
    const auto failing = std::find(order.begin(), order.end(), L"ro.txt");
    ASSERT_NE(order.end(), failing);

    EXPECT_FALSE(jvtlib::DeleteFolder(Root().c_str(), Flags::RemoveFolder | Flags::Recursive | Flags::StopOnError));
    EXPECT_TRUE(IsFolder(Root()));
    for (auto name = order.begin(); name != order.end(); ++name)
    {
        SCOPED_TRACE(*name);
        // What the search gave before the failure is gone; the failing entry and the rest stay.
        EXPECT_EQ(name >= failing, Exists(m_scratch / *name));
    }
}

TEST_F(DeleteFolderTest, StopOnErrorInASubfolderLeavesTheParents)
{
    ::CreateDirectoryW((m_scratch / L"sub").c_str(), nullptr);
    WriteFile(m_scratch / L"sub\\ro.txt", "ro", FILE_ATTRIBUTE_READONLY);
    // The application flags with ForceReadOnly taken out, so ro.txt is the entry that fails.
    EXPECT_FALSE(jvtlib::DeleteFolder(Root().c_str(), (kApplicationFlags & ~Flags::ForceReadOnly) | Flags::StopOnError));
    EXPECT_TRUE(Exists(m_scratch / L"sub\\ro.txt"));
    EXPECT_TRUE(IsFolder(Root()));
}

TEST_F(DeleteFolderTest, FileInUseFailsButEverythingElseIsDeleted)
{
    MakeTree();
    const std::wstring busy = m_scratch / L"sub\\busy.txt";
    WriteFile(busy, "busy");
    // Share mode 0 does not allow deletion either, so the file cannot be removed while this handle
    // is open.
    jvtlib::UniqueHandle held(::CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const bool result = jvtlib::DeleteFolder(Root().c_str(), kApplicationFlags);
    // Closed as soon as the result is known, so the handle does not block the cleanup of the
    // scratch folder.
    held.reset();
    EXPECT_FALSE(result);
    EXPECT_TRUE(Exists(busy));
    // sub stays only because busy.txt is still in it; the read-only files and the other subfolders
    // are gone.
    EXPECT_EQ(std::vector<std::wstring>{L"sub"}, ListInSearchOrder(Root()));
    EXPECT_EQ(std::vector<std::wstring>{L"busy.txt"}, ListInSearchOrder(m_scratch / L"sub"));
}

TEST_F(DeleteFolderTest, LinkedFolderIsRemovedWithoutTouchingItsTarget)
{
    // Lies beside the tree and not in it, so the only way from the tree to keep.txt leads through
    // the link.
    const std::wstring outside = m_scratch / L"outside";
    const std::wstring tree = m_scratch / L"tree";
    ::CreateDirectoryW(outside.c_str(), nullptr);
    WriteFile(outside + L"\\keep.txt", "keep");
    ::CreateDirectoryW(tree.c_str(), nullptr);
    WriteFile(tree + L"\\a.txt", "a");
    const FolderLink link = MakeFolderLink(tree, L"link", L"../outside");
    if (link == FolderLink::None)
        JVT_SKIP_OR_FAIL("this system cannot make a folder link here");
    // The link must really lead to the file, or its survival below would prove nothing.
    ASSERT_TRUE(Exists(tree + L"\\link\\keep.txt"));

    // Kept for later, because the expected result depends on the kind of link, while the target
    // must survive in both cases.
    const bool result = jvtlib::DeleteFolder(tree.c_str(), kApplicationFlags);
    EXPECT_TRUE(Exists(outside + L"\\keep.txt"));
    EXPECT_FALSE(Exists(tree + L"\\a.txt"));
    // Wine cannot remove a Unix link with RemoveDirectoryW; Windows removes the link.
    if (link == FolderLink::Windows)
    {
        EXPECT_TRUE(result);
        EXPECT_FALSE(Exists(tree));
    }
    else
    {
        // Must happen before the fixture is destroyed, as its cleanup would fail on the link.
        RemoveUnixLink(tree, L"link");
    }
}

TEST(Folders, CurrentDirectoryEndsInABackslash)
{
    const CString current = jvtlib::GetCurrentDir();
    ASSERT_TRUE(EndsWithBackslash(current)) << current;
    wchar_t expected[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, expected);
    // The function adds the backslash that Windows leaves out, except for a drive root, which has
    // one already.
    EXPECT_EQ(jvtlib::WithTrailingBackslash(expected), current);
}

TEST(Folders, SystemAndTemporaryFoldersExistAndEndInABackslash)
{
    const CString system = jvtlib::GetSystemFolder();
    EXPECT_TRUE(EndsWithBackslash(system)) << system;
    // A file known to be there shows that this is the real system folder and not just some
    // existing path.
    EXPECT_TRUE(Exists(jvtlib::CombinePath(system, L"kernel32.dll"))) << system;

    const CString temp = jvtlib::GetTempFolder();
    EXPECT_TRUE(EndsWithBackslash(temp)) << temp;
    EXPECT_TRUE(IsFolder(temp)) << temp;
    // Short names such as PROGRA~1 contain a tilde, so its absence stands for the long form.
    EXPECT_EQ(CString::npos, temp.find(L'~')) << "the long form: " << temp;
}

TEST(Folders, SpecialFolderHasABackslashOrIsEmpty)
{
    // FALSE asks for the path without creating the folder.
    const CString appData = jvtlib::GetSpecialFolderPath(CSIDL_APPDATA, FALSE);
    EXPECT_TRUE(EndsWithBackslash(appData)) << appData;
    EXPECT_TRUE(IsFolder(appData)) << appData;
    // Not a CSIDL value the shell knows.
    EXPECT_EQ(L"", jvtlib::GetSpecialFolderPath(0x00FF, FALSE));
}

TEST(Folders, DriveWithMostFreeSpaceIsALocalRoot)
{
    CString root = L"old";
    std::uint64_t freeBytes = 1;
    ASSERT_TRUE(jvtlib::FindDriveWithMostFreeSpace(&root, &freeBytes));
    EXPECT_EQ(3u, root.size()) << root;
    EXPECT_TRUE(EndsWithBackslash(root)) << root;
    const UINT type = ::GetDriveTypeW(root.c_str());
    EXPECT_NE(static_cast<UINT>(DRIVE_REMOVABLE), type);
    EXPECT_NE(static_cast<UINT>(DRIVE_REMOTE), type);
    EXPECT_NE(static_cast<UINT>(DRIVE_CDROM), type);
    EXPECT_GT(freeBytes, 0u);
    // Both outputs are optional.
    EXPECT_TRUE(jvtlib::FindDriveWithMostFreeSpace(nullptr, nullptr));
}

} // namespace
