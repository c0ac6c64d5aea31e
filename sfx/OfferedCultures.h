#pragma once
// The cultures a package offers through its "LANG_" sections, and the one that fits the user.
#include "CultureMatching.h"
#include "SfxConfig.h"
#include "SfxTypes.h"

#include <mfc/AfxString.h>

#include <optional>

struct OfferedCultures
{
    CultureNativeNames nativeNames;  // every offered culture, for the language dialog
    CString chosen;                  // the best match, else the first offered culture
};

// Nothing when the package offers no language. The requested culture (the "l" option) is
// matched when it is not empty, otherwise the user's own culture, which userDefaultCulture
// reads only then.
std::optional<OfferedCultures> CollectConfigCultures(const SfxConfig& config, const CString& requested,
                                                     CString (*userDefaultCulture)());

// The user confirms or changes the chosen culture only with the full user interface, when the
// package allows it and no culture was given on the command line.
bool ShouldAskForLanguage(UiLevel uiLevel, bool dialogAllowed, const CString& requested);
