#include <jvtlib/localization/MemStringResources.h>
#include <jvtlib/localization/XmlStringResourcesLoader.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <exception>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using StringTable = std::unordered_map<std::wstring, std::wstring>;

const wchar_t kStringTableType[] = L"ZB_XML_STRING";
const WORD kStringTableName = 1;

struct TableLanguage {
    LANGID languageId;
    const char* culture;
};

// Every table linked into the launcher. German, English, Spanish, French and Italian are
// stored under their neutral ids.
const TableLanguage kTableLanguages[] = {
    {MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL), "de"},
    {MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), "en"},
    {MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL), "es"},
    {MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL), "fr"},
    {MAKELANGID(LANG_ITALIAN, SUBLANG_NEUTRAL), "it"},
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), "zh-TW"},
    {MAKELANGID(LANG_CZECH, SUBLANG_CZECH_CZECH_REPUBLIC), "cs-CZ"},
    {MAKELANGID(LANG_DANISH, SUBLANG_DANISH_DENMARK), "da-DK"},
    {MAKELANGID(LANG_GREEK, SUBLANG_GREEK_GREECE), "el-GR"},
    {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "en-US"},
    {MAKELANGID(LANG_FINNISH, SUBLANG_FINNISH_FINLAND), "fi-FI"},
    {MAKELANGID(LANG_HUNGARIAN, SUBLANG_HUNGARIAN_HUNGARY), "hu-HU"},
    {MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), "ja-JP"},
    {MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN), "ko-KR"},
    {MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH), "nl-NL"},
    {MAKELANGID(LANG_NORWEGIAN, SUBLANG_NORWEGIAN_BOKMAL), "nb-NO"},
    {MAKELANGID(LANG_POLISH, SUBLANG_POLISH_POLAND), "pl-PL"},
    {MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), "pt-BR"},
    {MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA), "ru-RU"},
    {MAKELANGID(LANG_SWEDISH, SUBLANG_SWEDISH), "sv-SE"},
    {MAKELANGID(LANG_TURKISH, SUBLANG_TURKISH_TURKEY), "tr-TR"},
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), "zh-CN"},
    {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), "en-GB"},
    {MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE), "pt-PT"},
    {MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH_CANADIAN), "fr-CA"},
    {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_CAN), "en-CA"},
    {MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_US), "es-US"},
};

// The other tables are checked against the English one.
const LANGID kReferenceLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

const wchar_t* const kLauncherKeys[] = {
    L"SfxAppTitle", L"SfxCommandLineHelp", L"SfxErrorBadArchive", L"SfxErrorReadArchive",
    L"ErrorSize", L"SfxErrorExtract", L"SfxProgressTitle", L"SfxProgressText", L"StartSetup",
    L"DeletingTempFiles", L"VerifyCancel", L"OverwriteAllQuestion", L"OverwriteAllButton",
    L"ChooseTempDir", L"KiB", L"MiB", L"GiB", L"TiB", L"SelectTargetDir", L"ExtractSuccess",
    L"LanguageSelectionTitle", L"LanguageSelection", L"OK", L"Cancel", L"Yes", L"No", L"Retry",
    L"Ignore",
};

// The folder picker falls back to its own title only while no table defines this key.
const wchar_t kKeyAbsentFromEveryTable[] = L"SelectTargetDirAppTitle";

// Message-box buttons: each needs exactly one keyboard mnemonic.
const wchar_t* const kMnemonicKeys[] = {L"Yes", L"No", L"Retry", L"Ignore"};
const wchar_t kMnemonicMarker = L'&';

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD languageId, LONG_PTR languages)
{
    try {
        reinterpret_cast<std::vector<LANGID>*>(languages)->push_back(languageId);
        return TRUE;
    } catch (const std::exception&) {
        return FALSE;
    }
}

// The languages under which a table is linked in, in ascending order.
std::vector<LANGID> LinkedTableLanguages()
{
    std::vector<LANGID> languages;
    EnumResourceLanguagesW(GetModuleHandleW(nullptr), kStringTableType, MAKEINTRESOURCEW(kStringTableName),
                           CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    std::sort(languages.begin(), languages.end());
    return languages;
}

// The table's bytes as linked into this executable; empty when there is no such resource.
std::string ReadTableResource(LANGID languageId)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource =
        FindResourceExW(module, kStringTableType, MAKEINTRESOURCEW(kStringTableName), languageId);
    if (resource == nullptr)
        return {};
    const HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        return {};
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

// Records a test failure and returns false when the table is missing or does not parse.
bool LoadTable(LANGID languageId, StringTable* table)
{
    const std::string bytes = ReadTableResource(languageId);
    if (bytes.empty()) {
        ADD_FAILURE() << "no ZB_XML_STRING #1 resource for language 0x" << std::hex << languageId;
        return false;
    }
    std::istringstream stream(bytes);
    try {
        jvtlib::LoadXmlStringResources(table, stream, std::wstring());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the table does not parse: " << e.what();
        return false;
    }
    return true;
}

// Calls check with every table that loads, under a trace naming its culture.
template <typename Check>
void ForEachTable(Check check)
{
    for (const TableLanguage& language : kTableLanguages) {
        SCOPED_TRACE(language.culture);
        StringTable table;
        if (LoadTable(language.languageId, &table))
            check(table);
    }
}

// The printf conversions of a text in order; a translation must keep them exactly, or the
// formatted message reads the wrong argument.
std::vector<std::wstring> FormatSpecifiers(const std::wstring& text)
{
    static const std::wregex kSpecifier(L"%(%|I64d|d|s)");
    std::vector<std::wstring> found;
    for (std::wsregex_iterator match(text.begin(), text.end(), kSpecifier), end; match != end; ++match)
        found.push_back(match->str());
    return found;
}

std::wstring ValueOrEmpty(const StringTable& table, const std::wstring& key)
{
    const auto entry = table.find(key);
    return entry != table.end() ? entry->second : std::wstring();
}

// FindResourceExW falls back to the neutral table of the same primary language, so a missing
// es-US or en-GB table would go unnoticed by the lookups below.
TEST(StringTables, EveryLanguageHasATableOfItsOwn)
{
    std::vector<LANGID> expected;
    for (const TableLanguage& language : kTableLanguages)
        expected.push_back(language.languageId);
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(expected, LinkedTableLanguages());
}

TEST(StringTables, EveryLanguageHoldsEveryLauncherKey)
{
    ForEachTable([&](const StringTable& table) {
        for (const wchar_t* key : kLauncherKeys) {
            const auto entry = table.find(key);
            if (entry == table.end()) {
                ADD_FAILURE() << "missing key " << key;
                continue;
            }
            EXPECT_FALSE(entry->second.empty()) << "empty text for " << key;
        }
        EXPECT_EQ(0u, table.count(kKeyAbsentFromEveryTable));
    });
}

TEST(StringTables, FormatSpecifiersMatchTheEnglishTable)
{
    StringTable reference;
    ASSERT_TRUE(LoadTable(kReferenceLanguage, &reference));

    // Without this the comparison below would pass for tables that all lost their specifiers.
    const struct {
        const wchar_t* key;
        std::vector<std::wstring> specifiers;
    } kReferenceSpecifiers[] = {
        {L"ErrorSize", {L"%I64d", L"%I64d"}},
        {L"SfxProgressTitle", {L"%d", L"%%"}},
        {L"ChooseTempDir", {L"%s"}},
    };
    for (const auto& expected : kReferenceSpecifiers) {
        SCOPED_TRACE(testing::Message() << "en-US " << expected.key);
        EXPECT_EQ(expected.specifiers, FormatSpecifiers(ValueOrEmpty(reference, expected.key)));
    }

    ForEachTable([&](const StringTable& table) {
        for (const wchar_t* key : kLauncherKeys) {
            EXPECT_EQ(FormatSpecifiers(ValueOrEmpty(reference, key)), FormatSpecifiers(ValueOrEmpty(table, key)))
                << "in " << key;
        }
    });
}

TEST(StringTables, MessageBoxButtonsHaveOneMnemonic)
{
    ForEachTable([&](const StringTable& table) {
        for (const wchar_t* key : kMnemonicKeys) {
            const std::wstring text = ValueOrEmpty(table, key);
            const auto marker = text.find(kMnemonicMarker);
            EXPECT_TRUE(marker != std::wstring::npos && marker + 1 < text.size() &&
                        text.find(kMnemonicMarker, marker + 1) == std::wstring::npos)
                << key << " is \"" << text << "\"";
        }
    });
}

// German, English, Spanish, French and Italian cultures find their neutral table, on Windows
// and on Wine alike (Wine's FindResourceExW has no fallback of its own).
TEST(StringTables, CulturesWithoutATableOfTheirOwnUseTheNeutralOne)
{
    const struct {
        const wchar_t* culture;
        LANGID neutralTable;
    } kCultures[] = {
        {L"de-DE", MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL)},
        {L"de-AT", MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL)},
        {L"en-AU", MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL)},
        {L"es-ES", MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL)},
        {L"fr-FR", MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL)},
        {L"it-IT", MAKELANGID(LANG_ITALIAN, SUBLANG_NEUTRAL)},
    };
    for (const auto& entry : kCultures) {
        SCOPED_TRACE(testing::Message() << entry.culture);
        StringTable expected;
        if (!LoadTable(entry.neutralTable, &expected))
            continue;

        jvtlib::MemStringResources strings;
        strings.AddLoader(boost::make_shared<jvtlib::XmlAppStringResourceLoader>());
        strings.Load(entry.culture);

        EXPECT_EQ(expected, strings.GetAllStrings());
    }
}

} // namespace
