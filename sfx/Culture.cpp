// The culture of the run: which string table is loaded and which language section applies.
#include "App.h"

#include "ExtractFailedBox.h"
#include "FallbackStringResourceLoader.h"
#include "ModalAnswer.h"
#include "OfferedCultures.h"
#include "SfxConfigKeys.h"
#include "UnzipLanguageDlg.h"
#include "UserCulture.h"

#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/ui/LinkMarkup.h>

#include <boost/make_shared.hpp>

#include <exception>
#include <optional>
#include <utility>

bool CApp::SetCulture(const CString& culture)
{
    // An equal name is not enough: without the loader check, a first call with the field's initial
    // value would load nothing.
    if (!m_strings.GetLoaders().empty() && culture == m_currentCulture)
        return true;
    m_currentCulture = culture;

    try
    {
        // The old loaders go first, so repeated calls do not pile them up.
        m_strings.ClearLoaders();
        m_strings.AddLoader(boost::make_shared<FallbackStringResourceLoader>());
        m_strings.Load(culture);
        // Without a culture there is no language section to read, so the product name stays as it
        // is.
        if (culture.empty())
            return true;

        const SfxLanguageTexts texts = ReadLanguageTexts(m_config, culture);
        if (!texts.productName.empty())
        {
            m_productName = texts.productName;
            SetAppName(m_productName);
        }
        // Set after the language section was applied, so the variable carries that section's name
        // if it has one and the earlier name otherwise.
        m_strings.SetVariable(L"ProductName", m_productName);

        // Texts a package may replace per language.
        const std::pair<const wchar_t*, const CString*> replacements[] = {
            {L"SfxProgressTitle", &texts.progressTitle},
            {L"SfxProgressText", &texts.progressText},
            {L"StartSetup", &texts.startSetup},
        };
        for (const auto& [key, value] : replacements)
        {
            // An empty text means the package replaces nothing, and the loaded string stays.
            if (!value->empty())
                m_strings.SetString(key, *value);
        }
        return true;
    }
    catch (const std::exception&)
    {
        // The text is a literal because the string table is the very thing that failed to load.
        const std::wstring message = L"Could not load string resources.\n" + jvtlib::EscapeLinkMarkup(jvtlib::FormatExceptionMessage(0));
        AfxMessageBox(message.c_str(), MB_ICONERROR);
        return false;
    }
}

// The best offered culture is applied before the dialog opens, so the dialog already has strings
// to show; the user's choice is then applied over it.
CultureChoice CApp::SelectCulture()
{
    const std::optional<OfferedCultures> offered =
        CollectConfigCultures(m_config, m_requestedCulture, &GetUserDefaultCulture);
    if (!offered)
    {
        // With no cultures on offer the main section's culture applies, and no dialog is
        // considered.
        SetCulture(ReadMainConfig(m_config).culture);
        return CultureChoice::Chosen;
    }

    m_packageOffersLanguages = true;
    // A culture whose texts cannot be loaded has shown its error already; the run goes on.
    SetCulture(offered->chosen);
    if (!ShouldAskForLanguage(m_uiLevel, m_languageDialogAllowed, m_requestedCulture))
        return CultureChoice::Chosen;

    CUnzipLanguageDlg dialog(nullptr, offered->nativeNames, offered->chosen, &m_strings);
    const ModalAnswer answer = RunModal(dialog, L"The language dialog");
    if (!answer.answered)
    {
        // Nobody chose or cancelled anything: the run fails, in the culture chosen so far.
        ShowExtractFailedBox(m_strings);
        return CultureChoice::Failed;
    }
    // The culture applied before the dialog remains in effect after a cancel.
    if (answer.result != IDOK)
        return CultureChoice::Cancelled;
    // If the user keeps the preselected culture, SetCulture returns at once without reloading.
    SetCulture(dialog.GetSelectedCulture());
    return CultureChoice::Chosen;
}
