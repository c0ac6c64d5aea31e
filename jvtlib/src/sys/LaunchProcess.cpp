/*
 * Starts a program either directly with CreateProcessW or through the shell. LaunchProcess calls
 * Launch, which fills in a missing working directory, asks ChooseLaunchMethod for the way and runs
 * one of the two helpers. They pass a failure back in error, because cleanup on the way out could
 * overwrite the thread's last error; LaunchProcess sets that at the end.
 */
#include <jvtlib/sys/LaunchProcess.h>

#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/Handle.h>

#include <shellapi.h>

#include <string>

namespace jvtlib
{
namespace
{
constexpr wchar_t kOpenVerb[] = L"open";
constexpr wchar_t kRunAsVerb[] = L"runas";

bool CreateChildProcess(const wchar_t* file, const wchar_t* parameters, PROCESS_INFORMATION* processInfo,
                        const wchar_t* directory, int showCommand, DWORD& error)
{
    // The file is quoted but not escaped; the parameters follow as they are.
    std::wstring commandLine = L"\"";
    // No application name is passed, so CreateProcessW reads the program from this line: without
    // quotes, C:\My Tools\a.exe could first be tried as C:\My.
    commandLine += file;
    commandLine += L'"';
    if (parameters != nullptr)
    {
        commandLine += L' ';
        commandLine += parameters;
    }

    STARTUPINFOW startupInfo = {};
    startupInfo.cb = sizeof(startupInfo);
    // Without this flag wShowWindow is ignored.
    startupInfo.dwFlags = STARTF_USESHOWWINDOW;
    startupInfo.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION created = {};
    // CreateProcessW may write into the command line: it gets the string's own buffer.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, directory,
                          &startupInfo, &created))
    {
        error = ::GetLastError();
        return false;
    }
    // When processInfo is given, both handles pass to the caller, who must close them.
    if (processInfo != nullptr)
    {
        *processInfo = created;
    }
    else
    {
        // Nobody asked for the handles: they close here.
        const UniqueHandle thread(created.hThread);
        const UniqueHandle process(created.hProcess);
    }
    return true;
}

bool ShellExecuteProcess(HWND owner, const wchar_t* file, const wchar_t* parameters,
                         PROCESS_INFORMATION* processInfo, const wchar_t* directory, int showCommand,
                         LaunchProcessFlags flags, DWORD& error)
{
    SHELLEXECUTEINFOW executeInfo = {};
    executeInfo.cbSize = sizeof(executeInfo);
    // Keeps the shell from showing its own error box; the failure is reported through error
    // instead.
    executeInfo.fMask = SEE_MASK_FLAG_NO_UI;
    if (processInfo != nullptr)
    {
        // Makes the shell hand back the process handle, which the caller must then close.
        executeInfo.fMask |= SEE_MASK_NOCLOSEPROCESS;
        *processInfo = PROCESS_INFORMATION{};
    }
    executeInfo.hwnd = owner;
    executeInfo.lpVerb = (flags & RunAs) != 0 ? kRunAsVerb : kOpenVerb;
    executeInfo.lpFile = file;
    executeInfo.lpParameters = parameters;
    executeInfo.lpDirectory = directory;
    executeInfo.nShow = showCommand;
    if (!::ShellExecuteExW(&executeInfo))
    {
        error = ::GetLastError();
        return false;
    }
    // The shell gives no thread handle or ids, so those fields stay zero. The process handle can
    // be null as well, when an already running program takes the request.
    if (processInfo != nullptr)
        processInfo->hProcess = executeInfo.hProcess;
    return true;
}

bool Launch(HWND owner, const wchar_t* file, const wchar_t* parameters, PROCESS_INFORMATION* processInfo,
            const wchar_t* directory, int showCommand, LaunchProcessFlags flags, DWORD& error)
{
    // Declared outside the block because directory may point into it until the launch is done.
    CString fileFolder;
    if (directory == nullptr && !IsRelativePath(file))
    {
        fileFolder = GetFolderOfPath(file);
        directory = fileFolder.c_str();
    }
    if (ChooseLaunchMethod(GetOsVersion(), flags) == LaunchMethod::Direct)
        return CreateChildProcess(file, parameters, processInfo, directory, showCommand, error);
    return ShellExecuteProcess(owner, file, parameters, processInfo, directory, showCommand, flags, error);
}
} // namespace

// ForceCreateProcess wins over ForceShellExecute. With neither, systems before Vista launch
// directly and later ones use the shell. RunAs has no say here; it is read only on the shell path.
LaunchMethod ChooseLaunchMethod(OsVersion osVersion, LaunchProcessFlags flags) noexcept
{
    if ((flags & ForceCreateProcess) != 0)
        return LaunchMethod::Direct;
    if (osVersion < kWindowsVistaVersion && (flags & ForceShellExecute) == 0)
        return LaunchMethod::Direct;
    return LaunchMethod::Shell;
}

bool LaunchProcess(HWND owner, const wchar_t* file, const wchar_t* parameters,
                   PROCESS_INFORMATION* processInfo, const wchar_t* directory, int showCommand,
                   LaunchProcessFlags flags)
{
    DWORD error = ERROR_SUCCESS;
    if (Launch(owner, file, parameters, processInfo, directory, showCommand, flags, error))
        return true;
    // Set again here, after every local of the attempt has been destroyed.
    ::SetLastError(error);
    return false;
}

CString GetFolderOfPath(const CString& path)
{
    const CString::size_type lastBackslash = path.rfind(L'\\');
    if (lastBackslash == CString::npos)
        return CString();
    return path.substr(0, lastBackslash + 1);
}

} // namespace jvtlib
