#pragma once
// Loading of DLLs from the system folder only. The launcher usually runs from a Downloads
// folder where any file may lie next to it, so no DLL may be taken from its own folder.
#include <windows.h>

namespace jvtlib
{

// Restricts the process's DLL search to the system folder when the system supports it
// (SetDefaultDllDirectories is looked up at run time, so old Windows still starts).
// Returns true when the restriction is in force.
bool RestrictDllSearchToSystemFolder() noexcept;

// Loads a DLL by bare file name from the system folder, never from the program's folder
// or the current directory. Returns null with the last error set on failure.
HMODULE LoadSystemLibrary(const wchar_t* fileName) noexcept;

} // namespace jvtlib
