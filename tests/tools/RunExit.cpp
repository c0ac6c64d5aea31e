// runexit PROGRAM [ARGS...]: starts the rest of its own command line, quoting kept exactly as
// given, waits for it and prints "exit=<code>" (unsigned decimal) on stdout. Returns 0 when the
// program ran, whatever its code; 255 when it could not be started. The program's desktop is
// held open while it runs (DesktopHold) and made ready for windows first (PrepareDesktop).
// runexit --prepare-desktop: only makes the desktop ready for programs with windows; returns 0,
// or 255 when it could not.
// runexit --hold-desktop: makes the desktop ready, prints "ready" and holds it open until it is
// ended (by a signal, or with the prefix's server), for programs started without runexit.
// JVT_RUNEXIT_TEMP sets the program's temporary folder, JVT_RUNEXIT_DESKTOP the name of a
// Windows desktop of its own.
#include "DesktopHold.h"
#include "DesktopState.h"

#include <jvtlib/sys/Handle.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
constexpr int kExitRan = 0;
constexpr int kExitNotStarted = 255;
// Bounds only a failure: on a busy machine Wine's explorer may take a minute to start.
constexpr DWORD kDesktopTimeoutMs = 300000;

// The raw text after the program name, split off the way the C runtime finds argv[0]: a quoted
// name ends at the next quote, an unquoted one at the first blank.
const wchar_t* SkipProgramName(const wchar_t* commandLine)
{
    const wchar_t* p = commandLine;
    if (*p == L'"')
    {
        ++p;
        while (*p != L'\0' && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    }
    else
    {
        while (*p != L'\0' && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

// Wine builds a Windows program's TEMP and TMP from the prefix's registry, not from the Linux
// environment. JVT_RUNEXIT_TEMP gives the child a temporary folder of the test's own, so tests
// running side by side can each check what was left behind (and a test can make it small).
void ApplyTempOverride()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"JVT_RUNEXIT_TEMP", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    SetEnvironmentVariableW(L"TEMP", folder);
    SetEnvironmentVariableW(L"TMP", folder);
}
// Wine gives each desktop a window of its own, made by an explorer process that the first
// program needing a window on that desktop starts. That program waits for explorer at most 10 s;
// after that it makes the desktop window itself, without the display driver explorer would have
// loaded, and from then on no program on that desktop can make a window (a fresh prefix or
// desktop on a busy machine is enough). So a desktop without windows gets its explorer here, and
// it is waited for as long as it takes: idle means it made the desktop window; it ends at once
// when the desktop has one already. The desktop is this thread's, which explorer inherits.
// False when explorer did not get ready in time; an explorer that cannot be started at all is
// only reported: the program then starts one itself, as without this step.
bool PrepareDesktop(HDESK desktop)
{
    if (DesktopHasWindows(desktop))
        return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    wchar_t commandLine[] = L"C:\\windows\\system32\\explorer.exe /desktop";
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"C:\\windows\\system32\\explorer.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                        L"C:\\windows\\system32", &startup, &process))
    {
        const DWORD error = GetLastError();
        std::fprintf(stderr,
                     "runexit: cannot start the desktop's explorer (error %lu); the first program with a window "
                     "will start it\n",
                     error);
        return true;
    }
    const jvtlib::UniqueHandle thread(process.hThread);
    const jvtlib::UniqueHandle explorer(process.hProcess);
    const DWORD waited = WaitForInputIdle(explorer.get(), kDesktopTimeoutMs);
    if (waited != 0)
    {
        std::fprintf(stderr, "runexit: the desktop's explorer was not ready within %lu s (wait result %lu)\n",
                     kDesktopTimeoutMs / 1000, waited);
        return false;
    }
    return true;
}

// The name of the desktop of the program's own, or null.
const wchar_t* OwnDesktopName()
{
    static wchar_t desktop[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"JVT_RUNEXIT_DESKTOP", desktop, MAX_PATH);
    return length != 0 && length < MAX_PATH ? desktop : nullptr;
}
} // namespace

int wmain()
{
    // CreateProcessW may write into the command line, so it gets a copy.
    std::wstring childCommandLine = SkipProgramName(GetCommandLineW());
    if (childCommandLine.empty())
    {
        std::fputs("usage: runexit PROGRAM [ARGS...] | runexit --prepare-desktop | runexit --hold-desktop\n", stderr);
        return kExitNotStarted;
    }
    // Held until runexit ends; the explorer and the program start on it.
    DesktopHold hold;
    if (!hold.Join(OwnDesktopName()) || !PrepareDesktop(hold.Desktop()))
        return kExitNotStarted;
    if (childCommandLine == L"--prepare-desktop")
        return kExitRan;
    if (childCommandLine == L"--hold-desktop")
    {
        std::puts("ready");
        std::fflush(stdout);
        for (;;)
            Sleep(INFINITE);
    }

    ApplyTempOverride();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Our standard handles go to the child explicitly: a GUI program (the launcher) gets none
    // otherwise, and its log records would be lost to the tests.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // The program starts on this thread's desktop, the held one. A desktop of its own
    // (JVT_RUNEXIT_DESKTOP) gives its windows a foreground and keyboard focus apart from those of
    // other programs in the same Wine prefix.
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, childCommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
    {
        const DWORD error = GetLastError();
        std::fprintf(stderr, "runexit: cannot start %ls: error %lu\n", childCommandLine.c_str(), error);
        return kExitNotStarted;
    }
    const jvtlib::UniqueHandle thread(process.hThread);
    const jvtlib::UniqueHandle child(process.hProcess);
    WaitForSingleObject(child.get(), INFINITE);
    DWORD exitCode = 0;
    const BOOL gotCode = GetExitCodeProcess(child.get(), &exitCode);
    const DWORD error = GetLastError();
    if (!gotCode)
    {
        std::fprintf(stderr, "runexit: no exit code: error %lu\n", error);
        return kExitNotStarted;
    }
    std::fflush(stderr);
    std::printf("exit=%lu\n", exitCode);
    std::fflush(stdout);
    return kExitRan;
}
