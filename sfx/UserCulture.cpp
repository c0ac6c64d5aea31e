#include "UserCulture.h"

#include <windows.h>

namespace
{
// Only the primary language counts when the two settings are compared.
constexpr LANGID kPrimaryLanguageBits = 0xFF;
// ISO 639 and ISO 3166 names fit with room to spare.
constexpr int kIsoNameCapacity = 9;
} // namespace

CString GetUserDefaultCulture()
{
    // A user whose display language differs from the regional settings reads the display
    // language; otherwise the regional settings name the region too.
    const LANGID uiLanguage = ::GetUserDefaultUILanguage();
    const LANGID userLanguage = ::GetUserDefaultLangID();
    const LANGID language =
        (uiLanguage & kPrimaryLanguageBits) != (userLanguage & kPrimaryLanguageBits) ? uiLanguage : userLanguage;
    const LCID locale = MAKELCID(language, SORT_DEFAULT);

    wchar_t languageName[kIsoNameCapacity] = {};
    wchar_t countryName[kIsoNameCapacity] = {};
    if (::GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, languageName, kIsoNameCapacity) == 0 ||
        ::GetLocaleInfoW(locale, LOCALE_SISO3166CTRYNAME, countryName, kIsoNameCapacity) == 0)
    {
        return CString();
    }
    return CString(languageName) + L"-" + countryName;
}
