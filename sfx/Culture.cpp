// The culture of the run: which string table is loaded and which language section applies.
#include "App.h"

#include "SfxConfigKeys.h"

#include <jvtlib/localization/XmlStringResourcesLoader.h>
#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/ui/LinkMarkup.h>

#include <boost/make_shared.hpp>

#include <exception>
#include <utility>

bool CApp::SetCulture(const CString& culture)
{
    if (!m_strings.GetLoaders().empty() && culture == m_currentCulture)
        return true;
    m_currentCulture = culture;

    try
    {
        m_strings.ClearLoaders();
        m_strings.AddLoader(boost::make_shared<jvtlib::XmlAppStringResourceLoader>());
        m_strings.Load(culture);
        if (culture.empty())
            return true;

        const SfxLanguageTexts texts = ReadLanguageTexts(m_config, culture);
        if (!texts.productName.empty())
        {
            m_productName = texts.productName;
            SetAppName(m_productName);
        }
        m_strings.SetVariable(L"ProductName", m_productName);

        // Texts a package may replace per language.
        const std::pair<const wchar_t*, const CString*> replacements[] = {
            {L"SfxProgressTitle", &texts.progressTitle},
            {L"SfxProgressText", &texts.progressText},
            {L"StartSetup", &texts.startSetup},
        };
        for (const auto& [key, value] : replacements)
        {
            if (!value->empty())
                m_strings.SetString(key, *value);
        }
        return true;
    }
    catch (const std::exception&)
    {
        const std::wstring message = L"Could not load string resources.\n" + jvtlib::EscapeLinkMarkup(jvtlib::FormatExceptionMessage(0));
        AfxMessageBox(message.c_str(), MB_ICONERROR);
        return false;
    }
}

bool CApp::SelectCulture()
{
    // A package with language sections runs in the requested culture when it offers it,
    // otherwise in its first one; a package without them in its configured culture.
    const std::vector<CString> offered = ListConfigCultures(m_config);
    if (offered.empty())
    {
        SetCulture(ReadMainConfig(m_config).culture);
        return true;
    }

    m_packageOffersLanguages = true;
    CString chosen = offered.front();
    for (const CString& culture : offered)
    {
        if (!m_requestedCulture.empty() && _wcsicmp(culture.c_str(), m_requestedCulture.c_str()) == 0)
        {
            chosen = culture;
            break;
        }
    }
    SetCulture(chosen);
    return true;
}
