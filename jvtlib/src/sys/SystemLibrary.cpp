/*
 * Loads DLLs by name from the Windows system folder and can limit the whole process to that folder
 * for later searches. Newer entry points are looked up at run time, so the code also starts on
 * systems that lack them.
 */
#include <jvtlib/sys/SystemLibrary.h>

#include <string>

namespace jvtlib
{
namespace
{
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;
#endif
constexpr UINT kSystemFolderCapacity = MAX_PATH;

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

bool SystemSupportsSearchFlags() noexcept
{
    // The LOAD_LIBRARY_SEARCH_* flags came with the same update as AddDllDirectory.
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel != nullptr && ::GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}
} // namespace

// Affects every later search in the process that uses the default directories, so it belongs
// before other libraries are loaded. False means that nothing was changed.
bool RestrictDllSearchToSystemFolder() noexcept
{
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return false;
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories == nullptr)
        return false;
    return setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

HMODULE LoadSystemLibrary(const wchar_t* fileName) noexcept
{
    if (fileName == nullptr || *fileName == L'\0')
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (SystemSupportsSearchFlags())
        return ::LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);

    // Without the search flags, a full path is the only way to name the system's copy.
    wchar_t folder[kSystemFolderCapacity] = {};
    const UINT length = ::GetSystemDirectoryW(folder, kSystemFolderCapacity);
    // With too small a buffer the call returns the size it needs, not a length, so such a value
    // must not be used to build the path.
    if (length == 0 || length >= kSystemFolderCapacity)
        return nullptr;
    try
    {
        // The length is above zero here, so back() has a character to read.
        std::wstring path(folder, length);
        if (path.back() != L'\\')
            path += L'\\';
        path += fileName;
        // With a full path, this flag makes the search for the DLL's own dependencies start in its
        // folder instead of the program's.
        return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    catch (...)
    {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

} // namespace jvtlib
