// The run step: the settings record of the run, with the installer's file name and
// parameters composed from the configuration, the add-on folder and the forwarded arguments.
#include "App.h"

#include "FolderPlaceholders.h"
#include "SelfExtractingDlg.h"
#include "SfxConfigKeys.h"

#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/CommandLineQuoting.h>
#include <jvtlib/sys/ScopeExit.h>
#include <jvtlib/sys/WindowsVersion.h>
#include <jvtlib/text/Base64.h>
#include <jvtlib/text/Utf8.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/regex.hpp>

namespace
{
constexpr wchar_t kExtractDirPlaceholder[] = L"[ExtractDir]";
// The setup program's "-x" option and its value, which carries the base64 add-on payload.
constexpr wchar_t kExtraOptionPattern[] = L"[-/]x\\s+([^\\s]+)";
} // namespace

SfxSettings CApp::BuildSettings()
{
    SfxSettings settings;
    settings.uiLevel = m_uiLevel;
    settings.productName = m_productName;
    settings.culture = m_currentCulture;
    settings.archivePath = !m_archivePath.empty() ? m_archivePath : jvtlib::GetModulePath(nullptr);
    settings.extractFolder = jvtlib::WithTrailingBackslash(m_extractFolder);
    settings.overwriteAnswer = m_overwriteAnswer;
    settings.extractOnly = m_extractOnly;
    settings.packageOffersLanguages = m_packageOffersLanguages;
    settings.askForTargetFolder = m_askForTargetFolder;
    settings.languageDialogAllowed = m_languageDialogAllowed;
    settings.valuesFileSuppressed = m_valuesFileSuppressed;
    const SfxMainConfig main = ReadMainConfig(m_config);
    settings.prettyWindow = main.sfxProgressPretty == 1;
    settings.forwardResourceData = main.forwardResourceDataFromSfx == 1;

    const SfxSetupConfig setup = ReadSetupConfig(m_config, m_currentCulture);
    settings.showCommand = setup.setupShow;
    CString setupFileName = setup.setupFileName;
    // A 64-bit launcher counts as on 64-bit Windows too, not only a 32-bit one under WOW64.
    if (jvtlib::IsWindows64Bit() && !setup.setupFileName64.empty())
        setupFileName = setup.setupFileName64;
    CString parameters = setup.setupParams;

    setupFileName = ExpandFolderPlaceholders(setupFileName);
    parameters = ExpandFolderPlaceholders(parameters);
    boost::algorithm::replace_all(setupFileName, kExtractDirPlaceholder, settings.extractFolder);
    boost::algorithm::replace_all(parameters, kExtractDirPlaceholder, settings.extractFolder);

    AddAddonDirToParams(parameters);
    if (main.forwardOwnParameters == 1)
        AppendForwardedArgs(parameters);

    settings.setupFileName = setupFileName;
    settings.setupParameters = parameters;
    return settings;
}

void CApp::AddAddonDirToParams(CString& parameters)
{
    if (m_addonDir.empty())
        return;
    std::wstring folder = m_addonDir;
    if (folder.back() == L'/' || folder.back() == L'\\')
        folder.pop_back();
    const std::string option = jvtlib::WideToUtf8(L"/AddonDir \"" + folder + L"\"");

    try
    {
        static const boost::wregex extraOption(kExtraOptionPattern, boost::regex::perl | boost::regex::icase);
        boost::wsmatch match;
        if (boost::regex_search(parameters, match, extraOption))
        {
            // The value is base64 text: one byte per character.
            const std::wstring value = match[1].str();
            const std::string encoded(value.begin(), value.end());
            const std::string payload = jvtlib::Base64Decode(encoded) + " " + option;
            const std::string reencoded = jvtlib::Base64Encode(payload);
            CString updated = parameters.substr(0, match.position(1));
            updated.append(reencoded.begin(), reencoded.end());
            updated += parameters.substr(match.position(1) + match.length(1));
            parameters.swap(updated);
        }
        else
        {
            const std::string encoded = jvtlib::Base64Encode(option);
            parameters += L" -x ";
            parameters.append(encoded.begin(), encoded.end());
        }
    }
    catch (const std::exception&)
    {
        // The add-on folder is optional: without it the installer still gets its parameters.
    }
}

void CApp::AppendForwardedArgs(CString& parameters)
{
    for (const std::wstring& argument : m_forwardedArguments)
    {
        if (!parameters.empty())
            parameters += L' ';
        parameters += jvtlib::QuoteArgument(argument);
    }
}

int CApp::RunExtraction()
{
    const SfxSettings settings = BuildSettings();
    CSelfExtractingDlg dialog(nullptr, settings, &m_strings);
    // The message-box hook decides by the main window's visibility how its boxes are owned.
    // Cleared on every way out, before the dialog goes: an exception from DoModal would
    // otherwise leave the hook and the framework's last DestroyWindow a destroyed dialog.
    m_pMainWnd = &dialog;
    const jvtlib::ScopeExit clearMainWindow([this]() noexcept { m_pMainWnd = nullptr; });
    dialog.DoModal();
    return dialog.GetExitCode();
}
