#pragma once
// The configuration keys that the launcher reads, with their defaults, gathered into plain
// records. Reading has no side effects, so a caller may read everything at once and use only
// what its situation needs.
#include "SfxConfig.h"

#include <mfc/AfxString.h>

#include <vector>

namespace config_names
{
inline constexpr wchar_t kMainSection[] = L"main";
// Followed by a culture name, such as LANG_de-DE.
inline constexpr wchar_t kLanguageSectionPrefix[] = L"LANG_";

inline constexpr wchar_t kProductName[] = L"ProductName";
inline constexpr wchar_t kShowUnzipLanguageDlg[] = L"ShowUnzipLanguageDlg";
inline constexpr wchar_t kExtractOnly[] = L"ExtractOnly";
inline constexpr wchar_t kDefaultExtractDir[] = L"DefaultExtractDir";
inline constexpr wchar_t kSfxProgressVisible[] = L"SfxProgressVisible";
inline constexpr wchar_t kCulture[] = L"Culture";
inline constexpr wchar_t kSfxProgressPretty[] = L"SfxProgressPretty";
inline constexpr wchar_t kForwardResourceDataFromSfx[] = L"ForwardResourceDataFromSFX";
inline constexpr wchar_t kForwardOwnParameters[] = L"ForwardOwnParameters";
inline constexpr wchar_t kSetupShow[] = L"SetupShow";
inline constexpr wchar_t kSetupFileName[] = L"SetupFileName";
inline constexpr wchar_t kSetupFileName64[] = L"SetupFileName64";
inline constexpr wchar_t kSetupParams[] = L"SetupParams";
inline constexpr wchar_t kProgressTitle[] = L"ProgressTitle";
inline constexpr wchar_t kProgressText[] = L"ProgressText";
inline constexpr wchar_t kStartSetup[] = L"StartSetup";
} // namespace config_names

// The keys of the main section; each member starts at the key's default.
struct SfxMainConfig
{
    CString productName;
    int showUnzipLanguageDlg = 1;              // exactly 1 allows the language dialog
    int extractOnly = 0;                       // not 0: extract only, the user confirms the folder
    CString defaultExtractDir = L"[PersonalFolder]";  // placeholders not yet expanded
    int sfxProgressVisible = 1;                // 0 hides the progress window
    CString culture;                           // used when there is no language section
    int sfxProgressPretty = 0;                 // exactly 1 selects the pretty window
    int forwardResourceDataFromSfx = 0;        // exactly 1 writes the values file
    int forwardOwnParameters = 1;              // exactly 1 forwards the launcher's arguments
    int setupShow = 1;                         // SW_ value of the setup process
    CString setupFileName = L"setup.exe";      // placeholders not yet expanded
    CString setupFileName64;                   // replaces setupFileName under WOW64 when not empty
    CString setupParams;                       // placeholders not yet expanded
};

// The setup keys of the run: the culture's language section wins over the main section,
// even with an empty text (an empty SetupShow there counts as missing).
struct SfxSetupConfig
{
    int setupShow = 1;
    CString setupFileName = L"setup.exe";
    CString setupFileName64;
    CString setupParams;
};

// The texts a culture's language section may set; empty when it does not.
struct SfxLanguageTexts
{
    CString productName;
    CString progressTitle;
    CString progressText;
    CString startSetup;
};

SfxMainConfig ReadMainConfig(const SfxConfig& config);
SfxSetupConfig ReadSetupConfig(const SfxConfig& config, const CString& culture);
SfxLanguageTexts ReadLanguageTexts(const SfxConfig& config, const CString& culture);

// "LANG_" followed by the culture.
CString MakeLanguageSectionName(const CString& culture);

// The cultures of the sections whose names begin with "LANG_" (ignoring case), in the order
// of the configuration and spelled as there.
std::vector<CString> ListConfigCultures(const SfxConfig& config);
