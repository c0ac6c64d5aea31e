#pragma once
// The Windows version the process runs on, and whether it runs under WOW64.
#include <windows.h>

namespace jvtlib
{

// Major version in the high 16 bits, minor in the low 16 bits.
using OsVersion = unsigned;

// Windows Vista (6.0): the one version threshold the launcher knows.
constexpr OsVersion kWindowsVistaVersion = 0x60000;

constexpr OsVersion MakeOsVersion(DWORD major, DWORD minor) noexcept
{
    return static_cast<OsVersion>((major << 16) | (minor & 0xFFFF));
}

// The record GetVersionExW fills; all zero (version 0.0) when the call fails.
OSVERSIONINFOW GetOsVersionInfo() noexcept;

// The version of GetOsVersionInfo packed as MakeOsVersion does; 0 when it is unknown.
OsVersion GetOsVersion() noexcept;

// True only when this 32-bit process runs on 64-bit Windows. IsWow64Process is looked up
// at run time because the oldest supported systems lack it; every failure answers false.
bool IsWow64() noexcept;

// True when Windows itself is 64-bit: a 64-bit process, or a 32-bit one under WOW64.
bool IsWindows64Bit() noexcept;

} // namespace jvtlib
