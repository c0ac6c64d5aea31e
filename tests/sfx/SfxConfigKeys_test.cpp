/*
 * Checks how a parsed configuration becomes typed settings: the main section with its defaults,
 * the setup values for one culture, the texts of one language and the list of cultures. The texts
 * go through SfxConfig::Parse first, so the parser's rules on case, quotes and empty sections show
 * in the results. Setup values are looked up in the culture's section, then in main, then among
 * the defaults. Language texts come from the culture's section alone.
 */
#include "SfxConfigKeys.h"

#include <gtest/gtest.h>

namespace
{

// The result of Parse is not checked here; a parsing problem would show up as wrong values in the
// tests.
SfxConfig Parsed(const CString& text)
{
    SfxConfig config;
    config.Parse(text);
    return config;
}

TEST(ReadMainConfig, MissingKeysTakeTheirDefaults)
{
    // Three ways to have no main values: no text at all, keys under another section, and a key
    // placed before the [main] line. In the last two ProductName is present but must not be picked
    // up.
    for (const wchar_t* text : {L"", L"[other]\nProductName=X\nSetupShow=5\n", L"ProductName=Before\n[main]\n"})
    {
        SCOPED_TRACE(text);
        const SfxMainConfig read = ReadMainConfig(Parsed(text));
        EXPECT_EQ(L"", read.productName);
        EXPECT_EQ(1, read.showUnzipLanguageDlg);
        EXPECT_EQ(0, read.extractOnly);
        EXPECT_EQ(L"[PersonalFolder]", read.defaultExtractDir);
        EXPECT_EQ(1, read.sfxProgressVisible);
        EXPECT_EQ(L"", read.culture);
        EXPECT_EQ(0, read.sfxProgressPretty);
        EXPECT_EQ(0, read.forwardResourceDataFromSfx);
        EXPECT_EQ(1, read.forwardOwnParameters);
        EXPECT_EQ(1, read.setupShow);
        EXPECT_EQ(L"setup.exe", read.setupFileName);
        EXPECT_EQ(L"", read.setupFileName64);
        EXPECT_EQ(L"", read.setupParams);
    }
}

TEST(ReadMainConfig, ReadsEveryKeyOfTheMainSection)
{
    // Section and key names match in any case. Placeholders such as [ExtractDir] come back
    // unexpanded, so replacing them is left to the caller.
    const SfxMainConfig read = ReadMainConfig(Parsed(L"[Main]\n"
                                                     L"productname=Demo Product\n"
                                                     L"ShowUnzipLanguageDlg=2\n"
                                                     L"ExtractOnly=1\n"
                                                     L"DefaultExtractDir=\"[PersonalFolder]Demo\"\n"
                                                     L"SfxProgressVisible=no\n"
                                                     L"Culture=de-DE\n"
                                                     L"SfxProgressPretty=1\n"
                                                     L"ForwardResourceDataFromSFX=1\n"
                                                     L"ForwardOwnParameters=0\n"
                                                     L"SetupShow=3\n"
                                                     L"SetupFileName=[ExtractDir]install.exe\n"
                                                     L"SetupFileName64=install64.exe\n"
                                                     L"SetupParams=/qb \"A=1\"\n"));
    EXPECT_EQ(L"Demo Product", read.productName);
    EXPECT_EQ(2, read.showUnzipLanguageDlg);
    EXPECT_EQ(1, read.extractOnly);
    EXPECT_EQ(L"[PersonalFolder]Demo", read.defaultExtractDir);
    // "no" isn't a number and reads as 0, which switches the default of 1 off.
    EXPECT_EQ(0, read.sfxProgressVisible);
    EXPECT_EQ(L"de-DE", read.culture);
    EXPECT_EQ(1, read.sfxProgressPretty);
    EXPECT_EQ(1, read.forwardResourceDataFromSfx);
    EXPECT_EQ(0, read.forwardOwnParameters);
    EXPECT_EQ(3, read.setupShow);
    EXPECT_EQ(L"[ExtractDir]install.exe", read.setupFileName);
    EXPECT_EQ(L"install64.exe", read.setupFileName64);
    // Only quotes around the whole value are removed. This value starts with "/", so its inner
    // quotes stay.
    EXPECT_EQ(L"/qb \"A=1\"", read.setupParams);
}

// A text key that is present but empty overrides its default, so "SetupFileName=" really gives no
// file name and not setup.exe. An integer has no empty state, so "SetupShow=" gives the default of
// 1.
TEST(ReadMainConfig, EmptyTextValueWinsButEmptyIntegerTakesTheDefault)
{
    const SfxMainConfig read =
        ReadMainConfig(Parsed(L"[main]\nSetupFileName=\nDefaultExtractDir=\"\"\nShowUnzipLanguageDlg=\nSetupShow=\n"));
    EXPECT_EQ(L"", read.setupFileName);
    EXPECT_EQ(L"", read.defaultExtractDir);
    EXPECT_EQ(1, read.showUnzipLanguageDlg);
    EXPECT_EQ(1, read.setupShow);
}

// Shared by the tests below. The German section overrides the file name, empties SetupParams and
// leaves SetupShow blank; the French one overrides only SetupShow and adds texts. What a section
// leaves out shows the fallback to main.
constexpr wchar_t kLanguageConfig[] = L"[main]\n"
                                      L"ProductName=Main Product\n"
                                      L"SetupShow=3\n"
                                      L"SetupFileName=main.exe\n"
                                      L"SetupFileName64=main64.exe\n"
                                      L"SetupParams=/main\n"
                                      L"[LANG_de-DE]\n"
                                      L"ProductName=Produkt\n"
                                      L"ProgressTitle=Titel\n"
                                      L"SetupFileName=de.exe\n"
                                      L"SetupParams=\n"
                                      L"SetupShow=\n"
                                      L"[lang_fr-FR]\n"
                                      L"SetupShow=0\n"
                                      L"StartSetup=Installer\n"
                                      L"ProgressText=Texte\n";

TEST(ReadSetupConfig, LanguageSectionValuesWinEvenWhenEmpty)
{
    const SfxConfig config = Parsed(kLanguageConfig);

    // SetupFileName64 is missing from the German section and comes from main. SetupParams is there
    // but empty, and that empty text wins over "/main".
    const SfxSetupConfig german = ReadSetupConfig(config, L"de-DE");
    EXPECT_EQ(3, german.setupShow);  // an empty integer counts as missing
    EXPECT_EQ(L"de.exe", german.setupFileName);
    EXPECT_EQ(L"main64.exe", german.setupFileName64);
    EXPECT_EQ(L"", german.setupParams);

    // The culture is given in other case than in the file and still finds [lang_fr-FR]. Its
    // SetupShow=0 is a real value and must not be mistaken for a missing one.
    const SfxSetupConfig french = ReadSetupConfig(config, L"FR-fr");
    EXPECT_EQ(0, french.setupShow);
    EXPECT_EQ(L"main.exe", french.setupFileName);
    EXPECT_EQ(L"/main", french.setupParams);
}

TEST(ReadSetupConfig, WithoutALanguageSectionMainApplies)
{
    // An empty culture and one without a section behave alike: both go straight to main.
    for (const wchar_t* culture : {L"", L"it-IT"})
    {
        SCOPED_TRACE(culture);
        const SfxSetupConfig read = ReadSetupConfig(Parsed(kLanguageConfig), culture);
        EXPECT_EQ(3, read.setupShow);
        EXPECT_EQ(L"main.exe", read.setupFileName);
        EXPECT_EQ(L"main64.exe", read.setupFileName64);
        EXPECT_EQ(L"/main", read.setupParams);
    }
    // With neither section present the same defaults apply as in ReadMainConfig.
    const SfxSetupConfig defaults = ReadSetupConfig(Parsed(L""), L"de-DE");
    EXPECT_EQ(1, defaults.setupShow);
    EXPECT_EQ(L"setup.exe", defaults.setupFileName);
}

TEST(ReadLanguageTexts, ReadsOnlyTheCulturesSection)
{
    const SfxConfig config = Parsed(kLanguageConfig);
    // A text missing from the section comes back empty, without any fallback, so the caller can
    // tell that the language doesn't supply it.
    const SfxLanguageTexts german = ReadLanguageTexts(config, L"de-DE");
    EXPECT_EQ(L"Produkt", german.productName);
    EXPECT_EQ(L"Titel", german.progressTitle);
    EXPECT_EQ(L"", german.progressText);
    EXPECT_EQ(L"", german.startSetup);

    const SfxLanguageTexts french = ReadLanguageTexts(config, L"fr-FR");
    EXPECT_EQ(L"", french.productName);  // main's product name is not a language text
    EXPECT_EQ(L"Texte", french.progressText);
    EXPECT_EQ(L"Installer", french.startSetup);
}

TEST(ListConfigCultures, NamesTheLanguageSectionsInOrder)
{
    // The cultures keep the order and spelling of the file. The second section is written
    // "[lang_fr-FR]", so the prefix is matched in any case.
    EXPECT_EQ((std::vector<CString>{L"de-DE", L"fr-FR"}), ListConfigCultures(Parsed(kLanguageConfig)));
    // [LANG_it-IT] has no entries and so doesn't exist for the parser; [LANGUAGE] lacks the
    // underscore of the prefix.
    EXPECT_TRUE(ListConfigCultures(Parsed(L"[main]\nA=1\n[LANG_it-IT]\n[LANGUAGE]\nB=2\n")).empty());
    // A bare prefix is still a language section. The expected list has one element, the empty
    // culture, and is not an empty list.
    EXPECT_EQ(std::vector<CString>{L""}, ListConfigCultures(Parsed(L"[LANG_]\nA=1\n")));
}

TEST(MakeLanguageSectionName, PrefixesTheCulture)
{
    // The culture is appended as given, with its case unchanged.
    EXPECT_EQ(L"LANG_de-DE", MakeLanguageSectionName(L"de-DE"));
}

} // namespace
