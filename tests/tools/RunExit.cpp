// runexit PROGRAM [ARGS...]: starts the rest of its own command line, quoting kept exactly as
// given, waits for it and prints "exit=<code>" (unsigned decimal) on stdout. Returns 0 when the
// program ran, whatever its code; 255 when it could not be started.
// JVT_RUNEXIT_TEMP sets the program's temporary folder, JVT_RUNEXIT_DESKTOP the name of a
// Windows desktop of its own.
#include <jvtlib/sys/Handle.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
constexpr int kExitRan = 0;
constexpr int kExitNotStarted = 255;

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
} // namespace

int wmain()
{
    // CreateProcessW may write into the command line, so it gets a copy.
    std::wstring childCommandLine = SkipProgramName(GetCommandLineW());
    if (childCommandLine.empty())
    {
        std::fputs("usage: runexit PROGRAM [ARGS...]\n", stderr);
        return kExitNotStarted;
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
    // The program's windows then have a foreground and keyboard focus of their own, apart from
    // those of other programs in the same Wine prefix. Wine creates the desktop on first use.
    wchar_t desktop[MAX_PATH] = {};
    const DWORD desktopLength = GetEnvironmentVariableW(L"JVT_RUNEXIT_DESKTOP", desktop, MAX_PATH);
    if (desktopLength != 0 && desktopLength < MAX_PATH)
        startup.lpDesktop = desktop;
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
