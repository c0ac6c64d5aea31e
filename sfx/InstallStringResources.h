#pragma once
// The launcher's string table: the texts of one culture, with "[ProductName]" and other
// bracketed variables expanded on every lookup.
#include <jvtlib/localization/MemStringResources.h>

#include <mfc/AfxString.h>

#include <boost/regex.hpp>

#include <map>
#include <string>

namespace zbmsi
{

class InstallStringResources : public jvtlib::MemStringResources
{
public:
    InstallStringResources();
    ~InstallStringResources() override;

    // The stored text with its placeholders expanded; unknown names stay as written.
    std::wstring GetString(const std::wstring& key) const override;

    void SetVariable(const CString& name, const CString& value);

private:
    std::map<CString, CString> m_variables;
    boost::wregex m_placeholderPattern;
};

} // namespace zbmsi
