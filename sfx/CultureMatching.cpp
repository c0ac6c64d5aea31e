/*
 * Picks the offered culture that suits a user's tag. FindBestCulture turns the tag into a ranked
 * candidate list and compares each candidate with the offered names; the list draws on a table
 * that maps bare languages and Chinese regions to one specific culture. A second table supplies
 * native names, which can be turned back into a culture through the caller's map. The functions
 * share only constant tables, so they need no order of calls.
 */
#include "CultureMatching.h"

#include <jvtlib/text/StringUtils.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <cwctype>

namespace
{
struct CulturePair
{
    const wchar_t* key;
    const wchar_t* value;
};

const CulturePair kCultureNativeNames[] = {
    {L"cs-CZ", L"Čeština (Česká republika)"},
    {L"da-DK", L"Dansk (Danmark)"},
    {L"de-DE", L"Deutsch (Deutschland)"},
    {L"en-GB", L"English (United Kingdom)"},
    {L"en-US", L"English (United States)"},
    {L"en-CA", L"English (Canada)"},
    {L"en-II", L"English (international)"},
    {L"es-ES", L"Español (España)"},
    {L"es-US", L"Español (Estados Unidos)"},
    {L"el-GR", L"Ελληνικά (Ελλάδα)"},
    {L"fr-FR", L"Français (France)"},
    {L"fr-CA", L"Français (Canada)"},
    {L"it-IT", L"Italiano (Italia)"},
    {L"hu-HU", L"Magyar (Magyarország)"},
    {L"nl-NL", L"Nederlands (Nederland)"},
    {L"nb-NO", L"Norsk, bokmål (Norge)"},
    {L"pl-PL", L"Polski (Polska)"},
    {L"pt-PT", L"Português (Portugal)"},
    {L"pt-BR", L"Português (Brasil)"},
    // The first letter is the Latin capital P, as the product has always shown it.
    {L"ru-RU", L"P\u0443\u0441\u0441\u043a\u0438\u0439 (\u0420\u043e\u0441\u0441\u0438\u044f)"},
    {L"sl-SI", L"Slovenski (Slovenija)"},
    {L"fi-FI", L"Suomi (Suomi)"},
    {L"sv-SE", L"Svenska (Sverige)"},
    {L"tr-TR", L"Türkçe (Türkiye)"},
    {L"ja-JP", L"日本語 (日本)"},
    {L"ko-KR", L"한국어 (대한민국)"},
    {L"zh-CN", L"中文(简体)"},
    {L"zh-TW", L"中文(繁體)"},
};

// Keys are bare languages or whole Chinese tags. There is no "zh" row, so a Chinese tag not listed
// here, such as "zh-Hant", gets no specific culture. "zh-TW" and "zh-CN" map to themselves so that
// BuildCultureFallbackList can add their script.
const CulturePair kNeutralToSpecificCulture[] = {
    {L"de", L"de-DE"},
    {L"da", L"da-DK"},
    {L"en", L"en-GB"},
    {L"es", L"es-ES"},
    {L"fr", L"fr-FR"},
    {L"it", L"it-IT"},
    {L"nl", L"nl-NL"},
    {L"no", L"nb-NO"},
    {L"pt", L"pt-PT"},
    {L"sv", L"sv-SE"},
    {L"zh-TW", L"zh-TW"},
    {L"zh-HK", L"zh-TW"},
    {L"zh-MO", L"zh-TW"},
    {L"zh-CN", L"zh-CN"},
    {L"zh-SG", L"zh-CN"},
};

const wchar_t kSeparator = L'-';
const wchar_t kEnglish[] = L"en";
const wchar_t kInternationalEnglish[] = L"en-II";
const wchar_t kBritishEnglish[] = L"en-GB";
const wchar_t kAmericanEnglish[] = L"en-US";
const wchar_t kTraditionalChinese[] = L"zh-TW";
const wchar_t kSimplifiedChinese[] = L"zh-CN";
const wchar_t kTraditionalChineseScript[] = L"zh-Hant";
const wchar_t kSimplifiedChineseScript[] = L"zh-Hans";

// The first row whose key equals the text ignoring case answers.
template <std::size_t N>
CString LookUp(const CulturePair (&table)[N], const CString& key)
{
    for (const CulturePair& row : table)
    {
        if (CultureNamesEqual(row.key, key))
            return row.value;
    }
    return CString();
}

// The part before the first "-" (the whole tag without one), trimmed.
CString LanguagePart(const CString& tag)
{
    // Without a separator find gives npos, and substr then takes the whole tag.
    return boost::algorithm::trim_copy(tag.substr(0, tag.find(kSeparator)));
}

// "de-AT", "zh-Hant" and "en-II" name one culture; "de" stands for every culture of it.
bool MatchesCandidate(const CString& culture, const CString& candidate)
{
    // The search starts at index 1, so a separator in first place does not make a candidate
    // regional.
    const bool regional = candidate.find(kSeparator, 1) != CString::npos;
    if (regional)
        return CultureNamesEqual(culture, candidate);
    // The size test keeps the index below in range, and the separator test stops "de" from
    // matching a longer language code that merely begins with it.
    return culture.size() > candidate.size() && jvtlib::StartsWith(culture, candidate, false) &&
           culture[candidate.size()] == kSeparator;
}
} // namespace

bool CultureNamesEqual(const CString& left, const CString& right)
{
    // Equal lengths also keep right[i] in range in the loop.
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        if (std::towupper(left[i]) != std::towupper(right[i]))
            return false;
    }
    return true;
}

CString GetSpecificCulture(const CString& tag)
{
    // The whole tag goes first because "zh-HK" cut to "zh" would find nothing. "de-AT" has no row
    // of its own and reaches "de-DE" through "de".
    const CString specific = LookUp(kNeutralToSpecificCulture, tag);
    if (!specific.empty())
        return specific;
    return LookUp(kNeutralToSpecificCulture, LanguagePart(tag));
}

CString GetCultureNativeName(const CString& culture)
{
    return LookUp(kCultureNativeNames, culture);
}

// For "de-AT" the list is de-AT, de-DE, de, en-II, en-GB, en-US, en.
std::vector<CString> BuildCultureFallbackList(const CString& tag)
{
    std::vector<CString> candidates;
    if (!tag.empty())
    {
        candidates.push_back(tag);
        const CString language = boost::algorithm::to_lower_copy(LanguagePart(tag));
        // English tags skip this step; otherwise "en-AU" would put en-GB and plain "en" ahead of
        // en-II. The comparison is case-sensitive, hence the lower-casing above.
        if (language != kEnglish)
        {
            const CString specific = GetSpecificCulture(tag);
            if (!specific.empty() && !CultureNamesEqual(specific, tag))
                candidates.push_back(specific);
            // Added even when the tag is already the specific culture: "zh-TW" gives zh-TW,
            // zh-Hant, zh before the English ones.
            if (CultureNamesEqual(specific, kTraditionalChinese))
                candidates.push_back(kTraditionalChineseScript);
            else if (CultureNamesEqual(specific, kSimplifiedChinese))
                candidates.push_back(kSimplifiedChineseScript);
            // The bare language comes after the exact names, as it accepts whatever region is
            // offered.
            candidates.push_back(language);
        }
    }
    candidates.push_back(kInternationalEnglish);
    if (!CultureNamesEqual(tag, kBritishEnglish))
        candidates.push_back(kBritishEnglish);
    if (!CultureNamesEqual(tag, kAmericanEnglish))
        candidates.push_back(kAmericanEnglish);
    candidates.push_back(kEnglish);
    return candidates;
}

CString FindBestCulture(const std::vector<CString>& offered, const CString& tag)
{
    // Candidates form the outer loop, so their rank outweighs the order of the offer: with en-US
    // and de-DE offered, "de-AT" gets de-DE.
    for (const CString& candidate : BuildCultureFallbackList(tag))
    {
        for (const CString& culture : offered)
        {
            // For a bare candidate the order of the offer decides: "fr-CH" with fr-CA as the only
            // French culture gets fr-CA. The result keeps the package's spelling.
            if (MatchesCandidate(culture, candidate))
                return culture;
        }
    }
    return CString();
}

CString FindCultureByNativeName(const CultureNativeNames& nativeNames, const CString& text)
{
    for (const auto& [culture, nativeName] : nativeNames)
    {
        if (nativeName == text)
            return culture;
    }
    return CString();
}
