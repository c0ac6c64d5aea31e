/*
 * Looks a text up in the base string table and expands its placeholders from the stored variables
 * on each call, so a variable set later already counts in the next lookup.
 */
#include "InstallStringResources.h"

#include <jvtlib/text/Placeholders.h>

namespace zbmsi
{

InstallStringResources::InstallStringResources() : m_placeholderPattern(jvtlib::kPlaceholderPattern) {}

InstallStringResources::~InstallStringResources() = default;

std::wstring InstallStringResources::GetString(const std::wstring& key) const
{
    return jvtlib::ExpandPlaceholders(MemStringResources::GetString(key), m_variables, m_placeholderPattern,
                                      true, nullptr);
}

void InstallStringResources::SetVariable(const CString& name, const CString& value)
{
    m_variables[name] = value;
}

} // namespace zbmsi
