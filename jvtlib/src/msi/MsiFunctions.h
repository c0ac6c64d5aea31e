#pragma once
// The Windows Installer functions the database wrapper calls, taken from msi.dll in the system
// folder on first use (the DLL stays loaded until the process ends). When the DLL or one of
// its functions is missing, each call returns the Win32 error of that failure and
// GetLastErrorRecord returns 0, so callers see an ordinary installer failure.
#include <windows.h>

#include <msi.h>

namespace jvtlib
{
namespace msi
{
namespace api
{

UINT OpenDatabase(LPCWSTR path, LPCWSTR persistMode, MSIHANDLE* database) noexcept;
UINT DatabaseOpenView(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view) noexcept;
UINT ViewExecute(MSIHANDLE view, MSIHANDLE parameters) noexcept;
UINT ViewFetch(MSIHANDLE view, MSIHANDLE* record) noexcept;
UINT RecordGetString(MSIHANDLE record, UINT field, LPWSTR buffer, DWORD* size) noexcept;
UINT FormatRecord(MSIHANDLE session, MSIHANDLE record, LPWSTR buffer, DWORD* size) noexcept;
MSIHANDLE GetLastErrorRecord() noexcept;
UINT CloseHandle(MSIHANDLE handle) noexcept;

} // namespace api
} // namespace msi
} // namespace jvtlib
