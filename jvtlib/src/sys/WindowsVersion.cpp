#include <jvtlib/sys/WindowsVersion.h>

#include <cstring>

namespace jvtlib
{
namespace
{
using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
} // namespace

OSVERSIONINFOW GetOsVersionInfo() noexcept
{
    // The system is told the size of the extended record, so it must get one that large;
    // the caller receives its leading OSVERSIONINFOW part.
    OSVERSIONINFOEXW extended = {};
    extended.dwOSVersionInfoSize = sizeof(extended);
    ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended));

    OSVERSIONINFOW info = {};
    std::memcpy(&info, &extended, sizeof(info));
    return info;
}

OsVersion GetOsVersion() noexcept
{
    const OSVERSIONINFOW info = GetOsVersionInfo();
    return MakeOsVersion(info.dwMajorVersion, info.dwMinorVersion);
}

bool IsWow64() noexcept
{
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32");
    if (kernel == nullptr)
        return false;
    const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "IsWow64Process")));
    if (isWow64Process == nullptr)
        return false;
    BOOL wow64 = FALSE;
    if (!isWow64Process(::GetCurrentProcess(), &wow64))
        return false;
    return wow64 == TRUE;
}

bool IsWindows64Bit() noexcept
{
#ifdef _WIN64
    return true;
#else
    return IsWow64();
#endif
}

} // namespace jvtlib
