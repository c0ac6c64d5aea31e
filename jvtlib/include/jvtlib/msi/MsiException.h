#pragma once
// The one exception of the installer database wrapper: a std::system_error whose code is the
// failed installer call's result (a Win32 error, system category) and whose message is
// "MSI error: " and the text, followed by the installer's extended error record between
// " { " and " }" when there is one. Copies share that record; the last copy closes it.
#include <jvtlib/msi/MsiHandle.h>

#include <memory>
#include <string>
#include <system_error>

namespace jvtlib
{
namespace msi
{

class Exception : public std::system_error
{
public:
    Exception(unsigned code, const std::wstring& text);
    // Takes over the record handle (0 for none), also when construction fails.
    Exception(MSIHANDLE record, unsigned code, const std::wstring& text);
    ~Exception() override;

    // The extended error record; 0 when there is none.
    MSIHANDLE GetRecord() const noexcept { return m_record ? m_record->get() : 0; }

private:
    Exception(std::shared_ptr<UniqueMsiHandle> record, unsigned code, const std::wstring& text);

    std::shared_ptr<UniqueMsiHandle> m_record;
};

// The record formatted by the installer, trimmed; "MsiFormatRecordW error " and the call's
// result when it cannot be formatted. Never throws.
std::wstring FormatMsiRecord(MSIHANDLE record, MSIHANDLE session);

// "MSI error: " and the text, then " { ", the formatted record and " }" unless that is empty;
// as UTF-8.
std::string FormatMsiError(MSIHANDLE record, const std::wstring& text);

} // namespace msi
} // namespace jvtlib
