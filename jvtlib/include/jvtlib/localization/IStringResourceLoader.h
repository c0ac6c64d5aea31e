#pragma once
// A source of keyed texts that fills a string table for one culture.
#include <jvtlib/localization/LessIcase.h>

#include <set>
#include <string>
#include <unordered_map>

namespace jvtlib
{

// Key to text of one culture; keys compare exactly (case-sensitive).
using StringTable = std::unordered_map<std::wstring, std::wstring>;
// Culture names (RFC 1766 tags), one entry per name regardless of case.
using CultureSet = std::set<std::wstring, less_icase>;

class IStringResourceLoader
{
public:
    virtual ~IStringResourceLoader() = default;

    // The cultures this source can supply.
    virtual CultureSet GetAllCultures() const = 0;
    // Adds this source's texts for the culture to the table, replacing keys already there.
    // Failures are thrown; entries added before a failure stay in the table.
    virtual void Load(StringTable* table, const std::wstring& culture) = 0;
};

} // namespace jvtlib
