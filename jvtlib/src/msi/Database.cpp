/*
 * Wraps Windows Installer databases, views and records in owning handles and turns failing result
 * codes into exceptions. A database handle goes to View::Open with a query, Execute runs the view,
 * and Fetch then moves one row at a time into a Record, whose fields GetString reads. Both Open
 * methods close the old handle first and store the new one only on success.
 */
#include <jvtlib/msi/Database.h>

#include "MsiFunctions.h"

#include <boost/throw_exception.hpp>

#include <algorithm>
#include <string>
#include <utility>

// The last-error record belongs to the thread's last installer failure: it is taken before
// anything else runs. A macro, so that the throw location is the caller's.
#define JVT_THROW_MSI_WITH_RECORD(code, text)                                                                 \
    do                                                                                                        \
    {                                                                                                         \
        UniqueMsiHandle record_(api::GetLastErrorRecord());                                                   \
        const std::wstring text_ = (text);                                                                    \
        BOOST_THROW_EXCEPTION(Exception(record_.release(), (code), text_));                                   \
    } while (false)

namespace jvtlib
{
namespace msi
{

// Asks twice: the first call, with no room for text, yields the length without the terminator, and
// the second fills a buffer of that length. A five-character field gives size 5, so text holds 5
// characters and the second call is told 6, the last being the terminator, which lands on the
// string's own closing null.
std::wstring Record::GetString(unsigned field) const
{
    wchar_t empty[1] = {L'\0'};
    DWORD size = 0;
    UINT result = api::RecordGetString(m_handle.get(), field, empty, &size);
    if (result == ERROR_SUCCESS)
        return std::wstring();
    if (result == ERROR_MORE_DATA)
    {
        if (size == 0)
            return std::wstring();
        std::wstring text(size, L'\0');
        ++size;
        result = api::RecordGetString(m_handle.get(), field, text.data(), &size);
        if (result == ERROR_SUCCESS)
        {
            // The second call writes back the length it copied; the minimum keeps resize from ever
            // growing the text.
            text.resize(std::min<std::size_t>(size, text.size()));
            return text;
        }
    }
    BOOST_THROW_EXCEPTION(Exception(result, L"Failed to get record field string for index " + std::to_wstring(field)));
}

void Database::Open(const std::wstring& path, LPCWSTR persistMode)
{
    m_handle.reset();
    UniqueMsiHandle opened;
    const UINT result = api::OpenDatabase(path.c_str(), persistMode, opened.put());
    if (result != ERROR_SUCCESS)
        JVT_THROW_MSI_WITH_RECORD(result, L"Failed to open database \"" + path + L"\"");
    m_path = path;
    m_handle = std::move(opened);
}

void View::Open(MSIHANDLE database, const std::wstring& query)
{
    m_handle.reset();
    UniqueMsiHandle opened;
    const UINT result = api::DatabaseOpenView(database, query.c_str(), opened.put());
    if (result != ERROR_SUCCESS)
        JVT_THROW_MSI_WITH_RECORD(result, L"Failed to open view");
    m_handle = std::move(opened);
}

void View::Execute(MSIHANDLE parameters)
{
    const UINT result = api::ViewExecute(m_handle.get(), parameters);
    if (result != ERROR_SUCCESS)
        JVT_THROW_MSI_WITH_RECORD(result, L"Failed to execute view");
}

// Returns false at the end of the rows, which also empties the record. On a failure it throws, and
// the record keeps its former handle.
bool View::Fetch(Record& record)
{
    UniqueMsiHandle fetched;
    const UINT result = api::ViewFetch(m_handle.get(), fetched.put());
    if (result != ERROR_SUCCESS && result != ERROR_NO_MORE_ITEMS)
        BOOST_THROW_EXCEPTION(Exception(result, L"Failed to fetch record from view"));
    record.m_handle = std::move(fetched);
    return result == ERROR_SUCCESS;
}

} // namespace msi
} // namespace jvtlib
