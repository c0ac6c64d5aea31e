#pragma once
// The launcher's application object. It owns what start-up collects (command-line values,
// configuration, culture, extraction folder, string table) and runs start-up stage by stage
// inside InitInstance; ExitInstance returns the exit code that start-up stored.
#include "InstallStringResources.h"
#include "SfxConfig.h"
#include "SfxSettings.h"
#include "SfxTypes.h"

#include <mfc/AfxString.h>
#include <mfc/WinApp.h>

#include <string>
#include <vector>

// How the choice of the run's culture ended.
enum class CultureChoice
{
    Chosen,     // the run goes on in the chosen culture
    Cancelled,  // the user cancelled the language dialog: ERROR_INSTALL_USEREXIT
    Failed,     // the language dialog gave no answer; its error box was shown: SFX_E_EXTRACT
};

class CApp : public CWinApp
{
public:
    CApp();
    ~CApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int DoMessageBox(const wchar_t* prompt, UINT type, UINT helpContextId) override;
    // A dialog handler's exception, worded like every failure the user sees, in an error box.
    void ProcessWndProcException() noexcept override;

    // Start-up stages; each returns false (SelectCulture: anything but Chosen) after it has
    // shown its own message.
    bool SetCulture(const CString& culture);
    bool ParseCommandLine();
    bool ReadConfiguration();
    CultureChoice SelectCulture();
    // Skipped with "-e"; otherwise the launcher's length must be the recorded one.
    bool CheckOwnFile();
    bool PrepareExtractFolder();
    int RunExtraction();

    // The settings record of the run (everything the run step does before the dialog).
    SfxSettings BuildSettings();
    // Puts the add-on folder into the base64 value of the setup parameters' "-x" option.
    void AddAddonDirToParams(CString& parameters);
    // Appends the forwarded command-line arguments, each quoted by the argv rules.
    void AppendForwardedArgs(CString& parameters);

    // The command line without the program name; used by ParseCommandLine and by tests.
    bool ParseArguments(const std::vector<std::wstring>& arguments);
    // Stores the add-on folder, made absolute against the launcher's folder.
    void SetAddonDir(const std::wstring& folder);
    // The configuration stage on an already deciphered configuration text.
    void ApplyConfiguration(const std::wstring& configurationText);

    void ShowCommandLineHelp();
    // Empty when the launcher's length is the recorded one, otherwise the text to show.
    CString VerifyOwnFileSize();

    int m_exitCode = exit_code::kSuccess;
    UiLevel m_uiLevel = UiLevel::Normal;
    SfxConfig m_config;
    CString m_requestedCulture;
    CString m_currentCulture;
    CString m_productName;
    CString m_extractFolder;
    CString m_archivePath;
    std::wstring m_addonDir;
    bool m_extractOnly = false;
    bool m_valuesFileSuppressed = false;
    bool m_packageOffersLanguages = false;
    bool m_languageDialogAllowed = false;
    bool m_askForTargetFolder = false;
    OverwriteAnswer m_overwriteAnswer = OverwriteAnswer::YesToAll;
    zbmsi::InstallStringResources m_strings;
    std::vector<std::wstring> m_forwardedArguments;

private:
    int RunStartup();

    bool m_comInitialized = false;
};

// Replaces the framework's application name, the caption of its message boxes.
void SetAppName(const CString& name);

// Compares the text with the answer names; exactly, or ignoring case under the locale.
bool ParseOverwriteAnswer(const CString& text, OverwriteAnswer& answer, bool exact);
