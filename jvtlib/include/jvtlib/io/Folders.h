#pragma once
// The system's folders and drives, and the recursive deletion of a folder tree. Failures are
// reported by the result only (empty text or false); nothing here throws for a system error.
#include <mfc/AfxString.h>

#include <cstdint>

namespace jvtlib
{

// Flags of DeleteFolder, combinable.
namespace DeleteFolderFlags
{
// After emptying it, remove the named folder itself.
constexpr unsigned RemoveFolder = 1;
// Descend into subfolders, emptying and removing each; without it they are left alone.
constexpr unsigned Recursive = 2;
// Clear the read-only attribute before deleting; without it a read-only file is a failure.
constexpr unsigned ForceReadOnly = 4;
// The first failure ends the whole walk with false, leaving the folder in place.
constexpr unsigned StopOnError = 8;
} // namespace DeleteFolderFlags

// The current directory with a trailing backslash; empty text on failure.
CString GetCurrentDir();

// A shell folder (CSIDL value) with a trailing backslash; empty text when the system does
// not have it. With createIfMissing the shell creates a missing folder.
CString GetSpecialFolderPath(int csidl, int createIfMissing);

// The system folder with a trailing backslash.
CString GetSystemFolder();

// The temporary folder in its long form, with the trailing backslash the system gives it;
// empty text when it cannot be found or does not exist.
CString GetTempFolder();

// Finds the local drive (not removable, network or CD-ROM) with the most free space available
// to the caller; ties keep the earlier drive. The root (such as C:\) and the byte count are
// written when given. False when no eligible drive has any free space.
bool FindDriveWithMostFreeSpace(CString* root, std::uint64_t* freeBytes);

// Deletes the contents of a folder given by an absolute path, as the DeleteFolderFlags say.
// A relative path is refused with false and ERROR_INVALID_PARAMETER as the last error.
// Without StopOnError a failure does not stop the walk: everything else is still deleted
// and the result is false. A linked folder (junction or symbolic link) in the tree is
// removed as a link; the folder it points to is left alone.
bool DeleteFolder(const wchar_t* folder, unsigned flags);

} // namespace jvtlib
