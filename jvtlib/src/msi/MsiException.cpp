/*
 * Builds the text of installer exceptions: a fixed prefix, the caller's text and, when a record is
 * given, that record as formatted by the installer, in braces, all converted to UTF-8. The record
 * sits behind a shared pointer, so copies of an exception share one handle, which closes with the
 * last of them.
 */
#include <jvtlib/msi/MsiException.h>

#include "MsiFunctions.h"

#include <jvtlib/text/Utf8.h>

#include <boost/algorithm/string/trim.hpp>

#include <algorithm>
#include <new>
#include <string>
#include <utility>

namespace jvtlib
{
namespace msi
{
namespace
{
const wchar_t kMessagePrefix[] = L"MSI error: ";
const wchar_t kUnformattedRecord[] = L"MsiFormatRecordW error ";

// Takes ownership before make_shared allocates, so the handle is closed even when that allocation
// throws.
std::shared_ptr<UniqueMsiHandle> AdoptRecord(MSIHANDLE record)
{
    UniqueMsiHandle owner(record);
    return std::make_shared<UniqueMsiHandle>(std::move(owner));
}

std::wstring UnformattedRecord(UINT result)
{
    return kUnformattedRecord + std::to_wstring(static_cast<int>(result));
}
} // namespace

Exception::Exception(unsigned code, const std::wstring& text)
    : std::system_error(static_cast<int>(code), std::system_category(), WideToUtf8(kMessagePrefix + text))
{
}

Exception::Exception(MSIHANDLE record, unsigned code, const std::wstring& text)
    : Exception(AdoptRecord(record), code, text)
{
}

// The base is built before m_record, so the message is formatted while the parameter still holds
// the record; the move comes after.
Exception::Exception(std::shared_ptr<UniqueMsiHandle> record, unsigned code, const std::wstring& text)
    : std::system_error(static_cast<int>(code), std::system_category(), FormatMsiError(record->get(), text)),
      m_record(std::move(record))
{
}

Exception::~Exception() = default;

// A record that cannot be formatted gives a short text instead of an exception, for example
// "MsiFormatRecordW error 6" for an invalid handle. Running out of memory gives an empty string,
// which FormatMsiError leaves out together with the braces.
std::wstring FormatMsiRecord(MSIHANDLE record, MSIHANDLE session)
{
    try
    {
        wchar_t empty[1] = {L'\0'};
        DWORD size = 0;
        const UINT first = api::FormatRecord(session, record, empty, &size);
        if (first != ERROR_MORE_DATA || size == 0)
            return UnformattedRecord(first);
        std::wstring text(size, L'\0');
        ++size;
        const UINT second = api::FormatRecord(session, record, text.data(), &size);
        if (second != ERROR_SUCCESS)
            return UnformattedRecord(second);
        text.resize(std::min<std::size_t>(size, text.size()));
        boost::algorithm::trim(text);
        return text;
    }
    catch (const std::bad_alloc&)
    {
        return std::wstring();
    }
}

std::string FormatMsiError(MSIHANDLE record, const std::wstring& text)
{
    std::wstring message = kMessagePrefix + text;
    const std::wstring formatted = FormatMsiRecord(record, 0);
    if (!formatted.empty())
        message += L" { " + formatted + L" }";
    return WideToUtf8(message);
}

} // namespace msi
} // namespace jvtlib
