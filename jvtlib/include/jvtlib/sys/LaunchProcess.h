#pragma once
// Starting a program either as a direct child (CreateProcessW) or through the shell
// (ShellExecuteExW, optionally elevated). Starting it through the desktop's Explorer is
// ShellExecuteFromExplorer's job.
#include <jvtlib/sys/WindowsVersion.h>

#include <mfc/AfxString.h>

#include <windows.h>

namespace jvtlib
{

enum LaunchProcessFlags : unsigned
{
    LaunchDefault = 0,         // CreateProcessW before Windows 6.0, the shell from 6.0 on
    ForceCreateProcess = 1,    // always CreateProcessW; wins over the other flags
    ForceShellExecute = 2,     // the shell also before Windows 6.0
    RunAs = 4,                 // the shell verb "runas" instead of "open"
};

constexpr LaunchProcessFlags operator|(LaunchProcessFlags left, LaunchProcessFlags right) noexcept
{
    return static_cast<LaunchProcessFlags>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}

enum class LaunchMethod
{
    Direct,  // CreateProcessW
    Shell,   // ShellExecuteExW
};

// Which call LaunchProcess makes on a Windows of the given version with the given flags.
LaunchMethod ChooseLaunchMethod(OsVersion osVersion, LaunchProcessFlags flags) noexcept;

// Starts the program. With a null directory and an absolute file, the file's own folder
// becomes the working folder; a relative file keeps the caller's current directory.
// A non-null processInfo receives the handles, which the caller then owns and closes:
// directly started, all four members; through the shell, only the process handle, null
// when the shell handed the file to a program that was already running.
// Returns false with the failing call's error as the thread's last error (ERROR_CANCELLED
// when the user refused elevation); shows nothing.
bool LaunchProcess(HWND owner, const wchar_t* file, const wchar_t* parameters,
                   PROCESS_INFORMATION* processInfo, const wchar_t* directory, int showCommand,
                   LaunchProcessFlags flags);

// The text up to and including the last backslash; empty when there is none.
CString GetFolderOfPath(const CString& path);

} // namespace jvtlib
