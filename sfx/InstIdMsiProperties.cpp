// The installer-package carrier of the installation-ID reader: a package takes part when its
// Property table has "ZB_SetupVersion"; "ZB_InstIdProperties" may list the wanted names.
#include "InstIdReader.h"

#include <jvtlib/msi/Database.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <msiquery.h>

#include <vector>

namespace
{
// Only the presence of this row matters; the text it returns is never read.
const wchar_t kSetupVersionQuery[] = L"SELECT `Property` FROM `Property` WHERE `Property`='ZB_SetupVersion'";
const wchar_t kWantedNamesQuery[] = L"SELECT `Value` FROM `Property` WHERE `Property`='ZB_InstIdProperties'";
const wchar_t kAllPropertiesQuery[] = L"SELECT `Property`, `Value` FROM `Property`";
const wchar_t* const kDefaultWantedNames[] = {L"ZB_ZBLID", L"ZB_ZBLID2", L"ZB_HARBENDOX_PHASH"};
const wchar_t kWantedNamesSeparators[] = L";";
// Fields of the rows: the wanted-names query has one, the all-properties query two.
constexpr unsigned kListField = 1;
constexpr unsigned kNameField = 1;
constexpr unsigned kValueField = 2;

// The first row of the query, or false when it has none.
bool FetchFirstRow(const jvtlib::msi::Database& database, const wchar_t* query, jvtlib::msi::Record& row)
{
    jvtlib::msi::View view;
    view.Open(database.GetHandle(), query);
    view.Execute(0);
    return view.Fetch(row);
}
} // namespace

// The version row decides whether the package takes part at all, the list row only which names are
// read, so the version row is asked for first. A list that holds no name, such as ";", also gives
// an empty set, which ReadMsiInstIdProperties answers with kInstIdNotFound.
std::set<std::wstring> GetWantedInstIdNames(const jvtlib::msi::Database& database)
{
    std::set<std::wstring> names;
    jvtlib::msi::Record row;
    if (!FetchFirstRow(database, kSetupVersionQuery, row))
        return names;
    if (!FetchFirstRow(database, kWantedNamesQuery, row))
        return std::set<std::wstring>(std::begin(kDefaultWantedNames), std::end(kDefaultWantedNames));

    std::vector<std::wstring> parts;
    const std::wstring list = row.GetString(kListField);
    boost::algorithm::split(parts, list, boost::algorithm::is_any_of(kWantedNamesSeparators));
    // Neighbouring or trailing separators give empty parts: "A;;B;" splits into "A", "", "B" and
    // "", of which only "A" and "B" are kept. The set removes duplicates.
    for (std::wstring& part : parts)
        if (!part.empty())
            names.insert(std::move(part));
    return names;
}

HRESULT ReadMsiInstIdProperties(const wchar_t* path, InstIdPropertyMap& properties)
{
    try
    {
        jvtlib::msi::Database database;
        database.Open(path, MSIDBOPEN_READONLY);
        const std::set<std::wstring> wanted = GetWantedInstIdNames(database);
        if (wanted.empty())
            return kInstIdNotFound;
        // The entries are made before the table is read, so a wanted name without a row still
        // appears, with an empty value. A value the map already held under that name is lost.
        for (const std::wstring& name : wanted)
            properties[name] = CString();

        jvtlib::msi::View view;
        view.Open(database.GetHandle(), kAllPropertiesQuery);
        view.Execute(0);
        jvtlib::msi::Record row;
        while (view.Fetch(row))
        {
            const std::wstring name = row.GetString(kNameField);
            // The comparison is exact, including case; rows nobody asked for are passed over.
            if (wanted.count(name) != 0)
                properties[name] = row.GetString(kValueField);
        }
        return S_OK;
    }
    catch (...)
    {
        // Entries set before the failure stay in the map.
        return CurrentExceptionToResult();
    }
}
