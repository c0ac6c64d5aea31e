/*
 * Binds the installer functions at run time and forwards the api calls through the resulting
 * pointers. One static MsiLibrary loads the DLL and looks up its functions in the constructor;
 * after that it is only read. The wrappers that return an error code hand their pointer and
 * arguments to Call, which either calls through or returns the reason it cannot. MsiHandleDeleter
 * closes handles by the same route.
 */
#include "MsiFunctions.h"

#include <jvtlib/msi/MsiHandle.h>
#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/SystemLibrary.h>

namespace jvtlib
{
namespace msi
{
namespace
{
using OpenDatabaseFunction = UINT(WINAPI*)(LPCWSTR, LPCWSTR, MSIHANDLE*);
using DatabaseOpenViewFunction = UINT(WINAPI*)(MSIHANDLE, LPCWSTR, MSIHANDLE*);
using ViewExecuteFunction = UINT(WINAPI*)(MSIHANDLE, MSIHANDLE);
using ViewFetchFunction = UINT(WINAPI*)(MSIHANDLE, MSIHANDLE*);
using RecordGetStringFunction = UINT(WINAPI*)(MSIHANDLE, UINT, LPWSTR, DWORD*);
using FormatRecordFunction = UINT(WINAPI*)(MSIHANDLE, MSIHANDLE, LPWSTR, DWORD*);
using GetLastErrorRecordFunction = MSIHANDLE(WINAPI*)();
using CloseHandleFunction = UINT(WINAPI*)(MSIHANDLE);

class MsiLibrary
{
public:
    MsiLibrary() noexcept : m_module(LoadSystemLibrary(L"msi.dll"))
    {
        // Read before Find runs, because GetProcAddress can replace the thread's last error.
        m_loadError = m_module ? ERROR_SUCCESS : ::GetLastError();
        Find(m_openDatabase, "MsiOpenDatabaseW");
        Find(m_databaseOpenView, "MsiDatabaseOpenViewW");
        Find(m_viewExecute, "MsiViewExecute");
        Find(m_viewFetch, "MsiViewFetch");
        Find(m_recordGetString, "MsiRecordGetStringW");
        Find(m_formatRecord, "MsiFormatRecordW");
        Find(m_getLastErrorRecord, "MsiGetLastErrorRecord");
        Find(m_closeHandle, "MsiCloseHandle");
    }

    // Calls the function, or returns why it is missing.
    template <class Function, class... Arguments>
    UINT Call(Function function, Arguments... arguments) const noexcept
    {
        // A missing export gives ERROR_PROC_NOT_FOUND, a missing DLL the error kept from loading.
        // If that error is zero, ERROR_MOD_NOT_FOUND takes its place, since callers would read a
        // zero as success.
        if (function == nullptr)
            return m_module ? ERROR_PROC_NOT_FOUND : (m_loadError != ERROR_SUCCESS ? m_loadError : ERROR_MOD_NOT_FOUND);
        return function(arguments...);
    }

    UniqueModule m_module;
    DWORD m_loadError = ERROR_SUCCESS;
    OpenDatabaseFunction m_openDatabase = nullptr;
    DatabaseOpenViewFunction m_databaseOpenView = nullptr;
    ViewExecuteFunction m_viewExecute = nullptr;
    ViewFetchFunction m_viewFetch = nullptr;
    RecordGetStringFunction m_recordGetString = nullptr;
    FormatRecordFunction m_formatRecord = nullptr;
    GetLastErrorRecordFunction m_getLastErrorRecord = nullptr;
    CloseHandleFunction m_closeHandle = nullptr;

private:
    // Leaves the pointer null when the module is absent or lacks the name. The function type comes
    // from the variable passed in, and nothing checks the cast, so each alias must match the
    // signature of its export.
    template <class Function>
    void Find(Function& function, const char* name) noexcept
    {
        if (m_module)
            function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(m_module.get(), name)));
    }
};

// The local static is built once, on the first call, even when several threads arrive together.
const MsiLibrary& Library() noexcept
{
    static const MsiLibrary library;
    return library;
}
} // namespace

void MsiHandleDeleter::operator()(MSIHANDLE handle) const noexcept
{
    api::CloseHandle(handle);
}

namespace api
{

UINT OpenDatabase(LPCWSTR path, LPCWSTR persistMode, MSIHANDLE* database) noexcept
{
    return Library().Call(Library().m_openDatabase, path, persistMode, database);
}

UINT DatabaseOpenView(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view) noexcept
{
    return Library().Call(Library().m_databaseOpenView, database, query, view);
}

UINT ViewExecute(MSIHANDLE view, MSIHANDLE parameters) noexcept
{
    return Library().Call(Library().m_viewExecute, view, parameters);
}

UINT ViewFetch(MSIHANDLE view, MSIHANDLE* record) noexcept
{
    return Library().Call(Library().m_viewFetch, view, record);
}

// The size counts characters: going in it is the capacity with the terminator, coming out the
// length without it.
UINT RecordGetString(MSIHANDLE record, UINT field, LPWSTR buffer, DWORD* size) noexcept
{
    return Library().Call(Library().m_recordGetString, record, field, buffer, size);
}

// The session comes before the record here; FormatMsiError passes 0 to format without a session.
UINT FormatRecord(MSIHANDLE session, MSIHANDLE record, LPWSTR buffer, DWORD* size) noexcept
{
    return Library().Call(Library().m_formatRecord, session, record, buffer, size);
}

// Does not go through Call, because the result is a handle: an error number returned here would be
// taken for a record.
MSIHANDLE GetLastErrorRecord() noexcept
{
    const auto function = Library().m_getLastErrorRecord;
    return function != nullptr ? function() : 0;
}

UINT CloseHandle(MSIHANDLE handle) noexcept
{
    return Library().Call(Library().m_closeHandle, handle);
}

} // namespace api
} // namespace msi
} // namespace jvtlib
