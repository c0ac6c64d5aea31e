#pragma once
// A thin layer over the Windows Installer database functions: a database opened from a path,
// a view opened on a query, executed and fetched row by row, and records whose fields are read
// as text. Every failure throws msi::Exception. Each object owns its handle; opening again
// closes the old handle first, also when the new open fails. One thread at a time.
#include <jvtlib/msi/MsiException.h>
#include <jvtlib/msi/MsiHandle.h>

#include <string>

namespace jvtlib
{
namespace msi
{

class Record
{
public:
    MSIHANDLE GetHandle() const noexcept { return m_handle.get(); }
    // The field as text; empty for an empty field.
    std::wstring GetString(unsigned field) const;

private:
    friend class View;
    UniqueMsiHandle m_handle;
};

class Database
{
public:
    // persistMode as MsiOpenDatabaseW takes it (MSIDBOPEN_READONLY, ...).
    void Open(const std::wstring& path, LPCWSTR persistMode);

    MSIHANDLE GetHandle() const noexcept { return m_handle.get(); }
    // The path of the last successful open.
    const std::wstring& GetPath() const noexcept { return m_path; }

private:
    UniqueMsiHandle m_handle;
    std::wstring m_path;
};

class View
{
public:
    void Open(MSIHANDLE database, const std::wstring& query);
    // parameters: a record of values for the query's "?" markers, 0 for none.
    void Execute(MSIHANDLE parameters);
    // True with the next row in the record; false at the end, the record then holds none.
    // A failure leaves the record as it was.
    bool Fetch(Record& record);

    MSIHANDLE GetHandle() const noexcept { return m_handle.get(); }

private:
    UniqueMsiHandle m_handle;
};

} // namespace msi
} // namespace jvtlib
