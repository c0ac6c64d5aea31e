#include "FallbackStringResourceLoader.h"

#include "CultureMatching.h"

#include <jvtlib/resources/ResourceUtils.h>

#include <optional>
#include <vector>

namespace
{
std::optional<WORD> LanguageOf(const CString& culture)
{
    LCID lcid = 0;
    static_cast<void>(jvtlib::Rfc1766ToLcid(&lcid, culture.c_str()));
    if (lcid == 0)
        return std::nullopt;
    return LANGIDFROMLCID(lcid);
}

bool HasStringTable(WORD language)
{
    const jvtlib::ResourceLocation location(nullptr, jvtlib::DefaultXmlStringResourceType,
                                            jvtlib::DefaultXmlStringResourceName, language);
    return jvtlib::LoadResourceData(location).data != nullptr;
}

// The culture whose table to read: the culture itself when it has a table or no language
// id, else the first candidate after it that has a table; the culture itself when none has
// one (the base then reports what is missing).
CString ChooseTableCulture(const CString& culture)
{
    const std::vector<CString> candidates = BuildCultureFallbackList(culture);
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        const std::optional<WORD> language = LanguageOf(candidates[i]);
        if (!language)
        {
            // Only the requested culture may leave the choice to Windows; a fallback without
            // a language id ("en-II") would pick whatever Windows prefers, not English.
            if (i == 0)
                break;
            continue;
        }
        if (HasStringTable(*language))
            return candidates[i];
    }
    return culture;
}
} // namespace

void FallbackStringResourceLoader::Load(jvtlib::StringTable* table, const std::wstring& culture)
{
    if (culture.empty())
    {
        XmlAppStringResourceLoader::Load(table, culture);
        return;
    }
    XmlAppStringResourceLoader::Load(table, ChooseTableCulture(culture));
}
