/*
 * Runs CApp's culture handling with the real string tables and, in part, with real dialogs.
 * SetCulture loads a table for a given culture and then lays the texts of the matching
 * configuration section over it; SelectCulture decides which culture that is, asking the user when
 * needed. Each test applies its configuration first, then sets or selects a culture, and reads the
 * texts back last. Dialog tests install a hook before SelectCulture, since a modal dialog would
 * otherwise wait for a person.
 */
#include "App.h"

#include "LogCapture.h"
#include "support/DialogActivationHook.h"
#include "support/FailingDialogCreation.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

namespace
{
// A CApp with a configuration and the launcher's own string tables (linked into this test).
struct CultureApp
{
    // The configuration is applied before any culture is set, because SetCulture takes the product
    // name and the replaced texts from it.
    explicit CultureApp(const std::wstring& configuration)
    {
        app.ApplyConfiguration(configuration);
    }
    // Goes through GetResString, so placeholders such as [ProductName] are already expanded in
    // what the tests compare.
    CString Text(const wchar_t* key) { return app.m_strings.GetResString(key); }
    CApp app;
};

// The sections differ on purpose: German has its own product name and progress text, French has
// neither. The key ProgressText replaces the table entry SfxProgressText.
const wchar_t kConfiguration[] =
    L"[main]\nProductName=Main Name\n"
    L"[LANG_de-DE]\nProductName=Deutsches Produkt\nProgressText=Eigener Text\n"
    L"[LANG_fr-FR]\nSetupParams=/fr\n";

TEST(Culture, LoadsTheTableOfTheCultureAndFallsBackToItsLanguage)
{
    CultureApp run(L"");
    ASSERT_TRUE(run.app.SetCulture(L"de-DE"));
    EXPECT_EQ(L"Abbrechen", run.Text(L"Cancel")) << "de-DE is stored as neutral German";
    // There is no table for fr-CA, so the text comes from the one for French.
    ASSERT_TRUE(run.app.SetCulture(L"fr-CA"));
    EXPECT_EQ(L"Annuler", run.Text(L"Cancel"));
    ASSERT_TRUE(run.app.SetCulture(L"en-US"));
    EXPECT_EQ(L"Cancel", run.Text(L"Cancel"));
}

TEST(Culture, LanguageSectionSetsProductNameAndReplacesTexts)
{
    CultureApp run(kConfiguration);
    ASSERT_TRUE(run.app.SetCulture(L"de-DE"));
    EXPECT_EQ(L"Deutsches Produkt", run.app.m_productName);
    // MFC keeps the application name in a pointer of its own, so it is checked apart from
    // m_productName.
    EXPECT_EQ(std::wstring(L"Deutsches Produkt"), AfxGetApp()->m_pszAppName);
    EXPECT_EQ(L"Eigener Text", run.Text(L"SfxProgressText"));

    // Another culture reloads its own table: the replacement does not carry over, and the
    // product name found so far stays.
    ASSERT_TRUE(run.app.SetCulture(L"fr-FR"));
    EXPECT_EQ(L"Pr\u00e9paration des fichiers d'installation...", run.Text(L"SfxProgressText"));
    EXPECT_EQ(L"Deutsches Produkt", run.app.m_productName);
}

TEST(Culture, SameCultureIsNotReloadedButOtherCaseIs)
{
    CultureApp run(kConfiguration);
    ASSERT_TRUE(run.app.SetCulture(L"de-DE"));
    // Serves as a marker: the changed text survives as long as the table is not loaded again.
    run.app.m_strings.SetString(L"Cancel", L"changed");
    ASSERT_TRUE(run.app.SetCulture(L"de-DE"));
    EXPECT_EQ(L"changed", run.Text(L"Cancel")) << "the same culture loads nothing";
    ASSERT_TRUE(run.app.SetCulture(L"de-de"));
    EXPECT_EQ(L"Abbrechen", run.Text(L"Cancel")) << "a culture differing in case loads again";
}

TEST(Culture, ProductNamePlaceholderExpandsExactly)
{
    CultureApp run(kConfiguration);
    ASSERT_TRUE(run.app.SetCulture(L"fr-FR"));
    // One known placeholder, one in the wrong case and one unknown name. The last two must come
    // through unchanged, brackets included.
    run.app.m_strings.SetString(L"Probe", L"Install [ProductName]; [productname] [Unknown.Name]");
    EXPECT_EQ(L"Install Main Name; [productname] [Unknown.Name]", run.Text(L"Probe"))
        << "a section without ProductName keeps the main one";

    CultureApp empty(L"");
    ASSERT_TRUE(empty.app.SetCulture(L""));
    empty.app.m_strings.SetString(L"Probe", L"[ProductName]");
    EXPECT_EQ(L"[ProductName]", empty.Text(L"Probe")) << "no variable before a culture is applied";
    // The help text contains brackets that are meant literally, so expansion must leave them in
    // place.
    EXPECT_NE(std::wstring::npos, empty.Text(L"SfxCommandLineHelp").find(L"[folderpath]"));
}

TEST(Culture, PackageWithLanguagesRunsInTheRequestedOrFirstOfThem)
{
    CultureApp requested(kConfiguration);
    requested.app.m_requestedCulture = L"FR-fr";
    ASSERT_EQ(CultureChoice::Chosen, requested.app.SelectCulture());
    EXPECT_TRUE(requested.app.m_packageOffersLanguages);
    // The current culture has the spelling of the configuration section, not the requested FR-fr.
    EXPECT_EQ(L"LANG_fr-FR", L"LANG_" + requested.app.m_currentCulture);

    CultureApp first(kConfiguration);
    // Not offered, and the configuration has no English section to fall back on, so the first
    // section wins. As a culture is requested, no language dialog comes up.
    first.app.m_requestedCulture = L"it-IT";
    ASSERT_EQ(CultureChoice::Chosen, first.app.SelectCulture());
    EXPECT_EQ(L"de-DE", first.app.m_currentCulture);

    // Without language sections the culture named in the main section is used.
    CultureApp none(L"[main]\nCulture=fr-FR\n");
    ASSERT_EQ(CultureChoice::Chosen, none.app.SelectCulture());
    EXPECT_FALSE(none.app.m_packageOffersLanguages);
    EXPECT_EQ(L"fr-FR", none.app.m_currentCulture);
}

TEST(Culture, LanguageDialogChoosesOrCancelsOnlyByItsButtonsKeysAndCloseBox)
{
    // Registers the common control classes. A dialog template that uses a class which is not
    // registered cannot be created.
    const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    struct Case
    {
        const char* name;
        // Either a button's command id or one of the support constants for the Escape key and the
        // close box.
        int answer;
        CultureChoice expected;
    };
    const Case cases[] = {
        {"OK", IDOK, CultureChoice::Chosen},
        {"Cancel", IDCANCEL, CultureChoice::Cancelled},
        {"Escape", jvtlib_test::kEscapeKey, CultureChoice::Cancelled},
        {"close box", jvtlib_test::kCloseBox, CultureChoice::Cancelled},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CultureApp run(kConfiguration);
        // Installed before SelectCulture, which does not return until the dialog is answered. The
        // lambda holds a reference to the row, which stays valid because the hook ends with this
        // pass of the loop.
        const jvtlib_test::DialogActivationHook answer(
            [&c](HWND dialog) { jvtlib_test::AnswerDialog(dialog, c.answer); });
        EXPECT_EQ(c.expected, run.app.SelectCulture());
        // Chosen could also be the result of a run that never asked, so the dialog must really
        // have been seen.
        EXPECT_TRUE(answer.DialogSeen());
    }
}

TEST(Culture, LanguageDialogThatGivesNoAnswerFailsTheRunAfterItsErrorBox)
{
    using jvtlib_test::CreationFailure;
    // Creation can fail by giving no window or by throwing, and both must end in the same result
    // and the same log lines.
    for (const CreationFailure failure : {CreationFailure::NoWindow, CreationFailure::Throw})
    {
        SCOPED_TRACE(static_cast<int>(failure));
        CultureApp run(kConfiguration);
        // Started before SelectCulture, so that the lines for both failed dialogs are captured.
        sfx_test::LogCapture capture;
        const jvtlib_test::FailingDialogCreation failing(failure);

        EXPECT_EQ(CultureChoice::Failed, run.app.SelectCulture()) << "nobody cancelled (1602): the run fails";
        // The error box goes through the hook, which logs it (and here cannot show it either).
        EXPECT_EQ(2, failing.Failures()) << "the language dialog, then the error box";
        const std::wstring log = capture.Text();
        EXPECT_NE(std::wstring::npos, log.find(L"4|The language dialog gave no answer: ")) << log;
        EXPECT_NE(std::wstring::npos, log.find(L"4|MessageBox: text='" + run.Text(L"SfxErrorExtract") + L"', type=16"))
            << log;
    }
}

TEST(Culture, LanguageWithoutItsOwnTableReadsTheBestTableWeHave)
{
    // None of the three languages has a string table of its own. Each section sets a product name,
    // but just the Romanian one replaces the progress text.
    CultureApp run(L"[main]\nProductName=Main Name\n"
                   L"[LANG_ro-RO]\nProductName=Produs\nProgressText=Text propriu\n"
                   L"[LANG_uk-UA]\nProductName=Product UA\n[LANG_ar-SA]\nProductName=Product SA\n");
    // An error box would be skipped and logged at this level, not block the test.
    run.app.m_uiLevel = UiLevel::Silent;
    const struct
    {
        const wchar_t* culture;
        const wchar_t* productName;
        const wchar_t* progressText;
    } cases[] = {
        {L"ro-RO", L"Produs", L"Text propriu"},
        {L"uk-UA", L"Product UA", L"Preparing files for installation..."},
        {L"ar-SA", L"Product SA", L"Preparing files for installation..."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.culture);
        // One CApp serves all rows, so a text left from the previous culture would be noticed:
        // after "Text propriu" from ro-RO, uk-UA must show the English progress text again.
        ASSERT_TRUE(run.app.SetCulture(c.culture));
        EXPECT_EQ(c.culture, run.app.m_currentCulture);
        EXPECT_EQ(L"Cancel", run.Text(L"Cancel")) << "English, the end of every fallback list";
        EXPECT_EQ(c.productName, run.app.m_productName);
        // Set in each pass, since applying a culture loads the table anew. It checks that the
        // placeholder follows the product name of the current section.
        run.app.m_strings.SetString(L"Probe", L"[ProductName]");
        EXPECT_EQ(c.productName, run.Text(L"Probe"));
        EXPECT_EQ(c.progressText, run.Text(L"SfxProgressText"));
    }
}
} // namespace
