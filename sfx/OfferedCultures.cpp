/*
 * Pairs each culture the package lists with its native name and settles on one of them, falling
 * back step by step so that a package with at least one culture yields a choice. A separate test
 * decides whether the user is asked.
 */
#include "OfferedCultures.h"

#include "SfxConfigKeys.h"

#include <vector>

std::optional<OfferedCultures> CollectConfigCultures(const SfxConfig& config, const CString& requested,
                                                     CString (*userDefaultCulture)())
{
    const std::vector<CString> cultures = ListConfigCultures(config);
    if (cultures.empty())
        return std::nullopt;

    OfferedCultures offered;
    for (const CString& culture : cultures)
        offered.nativeNames[culture] = GetCultureNativeName(culture);

    const CString wanted = requested.empty() ? userDefaultCulture() : requested;
    offered.chosen = FindBestCulture(cultures, wanted);
    // Nothing matched. front() is valid because an empty list has already returned above.
    if (offered.chosen.empty())
        offered.chosen = cultures.front();
    return offered;
}

bool ShouldAskForLanguage(UiLevel uiLevel, bool dialogAllowed, const CString& requested)
{
    return uiLevel == UiLevel::Normal && dialogAllowed && requested.empty();
}
