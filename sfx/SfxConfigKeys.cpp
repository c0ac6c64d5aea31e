/*
 * Turns the parsed configuration into plain records, one lookup per key. The main section falls
 * back on the defaults that its record type declares, and the setup keys try the culture's
 * language section before those main values. Language texts have no such fallback. Nothing is
 * cached: each call looks its keys up in the store again.
 */
#include "SfxConfigKeys.h"

#include <jvtlib/text/StringUtils.h>

namespace names = config_names;

SfxMainConfig ReadMainConfig(const SfxConfig& config)
{
    const CString main = names::kMainSection;
    // A default-constructed record supplies the fallbacks, so the defaults are written only in the
    // struct. "SetupFileName=" still gives an empty name rather than "setup.exe", while
    // "SetupShow=" gives 1 and "SetupShow=abc" gives 0.
    const SfxMainConfig defaults;
    SfxMainConfig read;
    read.productName = config.GetString(main, names::kProductName, defaults.productName);
    read.showUnzipLanguageDlg = config.GetInt(main, names::kShowUnzipLanguageDlg, defaults.showUnzipLanguageDlg);
    read.extractOnly = config.GetInt(main, names::kExtractOnly, defaults.extractOnly);
    read.defaultExtractDir = config.GetString(main, names::kDefaultExtractDir, defaults.defaultExtractDir);
    read.sfxProgressVisible = config.GetInt(main, names::kSfxProgressVisible, defaults.sfxProgressVisible);
    read.culture = config.GetString(main, names::kCulture, defaults.culture);
    read.sfxProgressPretty = config.GetInt(main, names::kSfxProgressPretty, defaults.sfxProgressPretty);
    read.forwardResourceDataFromSfx =
        config.GetInt(main, names::kForwardResourceDataFromSfx, defaults.forwardResourceDataFromSfx);
    read.forwardOwnParameters = config.GetInt(main, names::kForwardOwnParameters, defaults.forwardOwnParameters);
    read.setupShow = config.GetInt(main, names::kSetupShow, defaults.setupShow);
    read.setupFileName = config.GetString(main, names::kSetupFileName, defaults.setupFileName);
    read.setupFileName64 = config.GetString(main, names::kSetupFileName64, defaults.setupFileName64);
    read.setupParams = config.GetString(main, names::kSetupParams, defaults.setupParams);
    return read;
}

SfxSetupConfig ReadSetupConfig(const SfxConfig& config, const CString& culture)
{
    // The main values, defaults already applied, serve as the fallbacks below. With SetupShow=3 in
    // main, an empty SetupShow in LANG_de-DE gives 3, but an empty SetupParams there clears main's
    // parameters.
    const SfxMainConfig main = ReadMainConfig(config);
    const CString language = MakeLanguageSectionName(culture);
    SfxSetupConfig read;
    read.setupShow = config.GetInt(language, names::kSetupShow, main.setupShow);
    read.setupFileName = config.GetString(language, names::kSetupFileName, main.setupFileName);
    read.setupFileName64 = config.GetString(language, names::kSetupFileName64, main.setupFileName64);
    read.setupParams = config.GetString(language, names::kSetupParams, main.setupParams);
    return read;
}

SfxLanguageTexts ReadLanguageTexts(const SfxConfig& config, const CString& culture)
{
    const CString language = MakeLanguageSectionName(culture);
    // The empty default makes a missing text and an empty one look the same to the caller.
    SfxLanguageTexts read;
    read.productName = config.GetString(language, names::kProductName, CString());
    read.progressTitle = config.GetString(language, names::kProgressTitle, CString());
    read.progressText = config.GetString(language, names::kProgressText, CString());
    read.startSetup = config.GetString(language, names::kStartSetup, CString());
    return read;
}

CString MakeLanguageSectionName(const CString& culture)
{
    return names::kLanguageSectionPrefix + culture;
}

std::vector<CString> ListConfigCultures(const SfxConfig& config)
{
    const CString prefix = names::kLanguageSectionPrefix;
    std::vector<CString> cultures;
    for (const SfxConfig::Section& section : config)
    {
        // The prefix is cut by length, so "lang_de-DE" gives "de-DE". Names differing only in case
        // share one section, so no culture is listed twice.
        if (jvtlib::StartsWith(section.GetName(), prefix, false))
            cultures.push_back(section.GetName().substr(prefix.size()));
    }
    return cultures;
}
