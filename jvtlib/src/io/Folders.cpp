/*
 * Finds standard folders and the drive with the most free space, and deletes folder trees. A
 * folder lookup that fails gives empty text, while the drive search and the deletion report
 * failure as false. DeleteFolder refuses relative paths and hands the rest to WalkFolder, which
 * calls itself for subfolders and passes their failures up.
 */
#include <jvtlib/io/Folders.h>

#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/Handle.h>

#include <shlobj.h>
#include <windows.h>

#include <cwchar>
#include <vector>

namespace jvtlib
{
namespace
{
constexpr DWORD kFolderCapacity = MAX_PATH;
// 26 drive roots of 4 characters ("C:\" and its terminator) and the list's final terminator.
constexpr DWORD kDriveListCapacity = 109;

bool IsDotEntry(const wchar_t* name)
{
    return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

// DeleteFileW refuses read-only files, so the attribute is cleared first, and only with
// ForceReadOnly. It stays cleared if the deletion then fails.
bool DeleteFileEntry(const CString& path, DWORD attributes, unsigned flags)
{
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
    {
        if ((flags & DeleteFolderFlags::ForceReadOnly) == 0)
            return false;
        if (!::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL))
            return false;
    }
    return ::DeleteFileW(path.c_str()) != FALSE;
}

// The starting folder has depth 0 and stays unless RemoveFolder is set; deeper folders are removed
// once their contents have been handled, because RemoveDirectoryW accepts only empty ones. Without
// Recursive, subfolders are skipped, so removing a folder that has some then fails.
bool WalkFolder(const CString& folder, unsigned flags, int depth)
{
    bool result = true;
    WIN32_FIND_DATAW entry = {};
    const CString pattern = CombinePath(folder, L"*.*");
    UniqueFindHandle search(::FindFirstFileW(pattern.c_str(), &entry));
    if (search)
    {
        do
        {
            // Walking "." or ".." would re-enter this folder or climb to its parent. In a do-while
            // loop, continue goes to the FindNextFileW test, so a skipped entry still advances the
            // search.
            if (IsDotEntry(entry.cFileName))
                continue;
            const CString path = CombinePath(folder, entry.cFileName);
            bool succeeded = true;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            {
                if ((flags & DeleteFolderFlags::Recursive) == 0)
                    continue;
                // A junction or folder symbolic link is removed as a link: walking it would
                // delete the files of the folder it points to, outside this tree.
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                    succeeded = ::RemoveDirectoryW(path.c_str()) != FALSE;
                else
                    succeeded = WalkFolder(path, flags, depth + 1);
            }
            else
            {
                succeeded = DeleteFileEntry(path, entry.dwFileAttributes, flags);
            }
            if (!succeeded)
            {
                // Returning here skips the removal below as well, and each caller up the recursion
                // stops in the same way. Without StopOnError the failure is remembered and the
                // remaining entries are still tried.
                if ((flags & DeleteFolderFlags::StopOnError) != 0)
                    return false;
                result = false;
            }
        } while (::FindNextFileW(search.get(), &entry));
        // The folder cannot be removed while the search still holds it open.
        search.reset();
    }

    if (depth > 0 || (flags & DeleteFolderFlags::RemoveFolder) != 0)
    {
        if (!::RemoveDirectoryW(folder.c_str()))
            result = false;
    }
    return result;
}

bool IsEligibleDriveType(UINT type)
{
    return type != DRIVE_REMOVABLE && type != DRIVE_REMOTE && type != DRIVE_CDROM;
}
} // namespace

CString GetCurrentDir()
{
    std::vector<wchar_t> buffer(kFolderCapacity);
    DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    // On success the length leaves out the terminator and is therefore below the buffer size; a
    // larger value means that nothing usable was copied.
    if (length > buffer.size())
    {
        // The call reports the size it needs, terminator included.
        buffer.resize(length);
        length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    // The current directory belongs to the whole process and can grow between the two calls, so
    // the second result is checked again.
    if (length == 0 || length > buffer.size())
        return CString();
    return WithTrailingBackslash(CString(buffer.data(), length));
}

CString GetSpecialFolderPath(int csidl, int createIfMissing)
{
    wchar_t buffer[kFolderCapacity] = {};
    ::SHGetSpecialFolderPathW(nullptr, buffer, csidl, createIfMissing);
    // An empty buffer stays empty here, so a failure does not turn into a lone backslash that
    // would name the root.
    return WithTrailingBackslash(CString(buffer));
}

CString GetSystemFolder()
{
    wchar_t buffer[kFolderCapacity] = {};
    ::GetSystemDirectoryW(buffer, kFolderCapacity);
    return WithTrailingBackslash(CString(buffer));
}

CString GetTempFolder()
{
    wchar_t tempPath[kFolderCapacity];
    tempPath[0] = L'\0';
    ::GetTempPathW(kFolderCapacity, tempPath);
    wchar_t longPath[kFolderCapacity];
    longPath[0] = L'\0';
    // Fails for a folder that does not exist, which leaves the result empty.
    ::GetLongPathNameW(tempPath, longPath, kFolderCapacity);
    return CString(longPath);
}

// Both outputs are optional and are reset first, so a false return leaves them empty and zero.
bool FindDriveWithMostFreeSpace(CString* root, std::uint64_t* freeBytes)
{
    if (root != nullptr)
        root->clear();
    if (freeBytes != nullptr)
        *freeBytes = 0;

    wchar_t drives[kDriveListCapacity] = {};
    const DWORD length = ::GetLogicalDriveStringsW(kDriveListCapacity, drives);
    if (length == 0 || length > kDriveListCapacity || drives[0] == L'\0')
        return false;

    std::uint64_t best = 0;
    // The list holds terminated strings one after another and ends with an empty one. "C:\" has 3
    // characters, so the step to the next root is 4.
    for (const wchar_t* drive = drives; *drive != L'\0'; drive += std::wcslen(drive) + 1)
    {
        if (!IsEligibleDriveType(::GetDriveTypeW(drive)))
            continue;
        ULARGE_INTEGER available = {};
        if (!::GetDiskFreeSpaceExW(drive, &available, nullptr, nullptr))
            continue;
        // The strict comparison keeps the first of two equal drives and passes over drives with 0
        // bytes available.
        if (available.QuadPart > best)
        {
            best = available.QuadPart;
            if (freeBytes != nullptr)
                *freeBytes = best;
            if (root != nullptr)
                *root = drive;
        }
    }
    return best > 0;
}

bool DeleteFolder(const wchar_t* folder, unsigned flags)
{
    // A relative path would be resolved against the current directory and could delete an
    // unintended tree. Null and empty paths count as relative and end here too.
    if (IsRelativePath(folder))
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return WalkFolder(folder, flags, 0);
}

} // namespace jvtlib
