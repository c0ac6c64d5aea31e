#include "App.h"

#include "MessageBoxHook.h"
#include "ModalAnswer.h"

#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/ui/BigMessageBox.h>
#include <jvtlib/ui/DialogFont.h>
#include <jvtlib/ui/LinkMarkup.h>

#include <mfc/OccManager.h>

#include <commctrl.h>
#include <objbase.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <exception>

namespace
{
constexpr wchar_t kDefaultAppName[] = L"Setup Self-Extractor";
// The Windows 95 control classes (ICC_WIN95_CLASSES), the progress bar among them.
constexpr DWORD kCommonControlClasses = 0xFF;
} // namespace

CApp::CApp() : CWinApp(kDefaultAppName) {}

CApp::~CApp() = default;

BOOL CApp::InitInstance()
{
    try
    {
        m_exitCode = RunStartup();
    }
    catch (const std::exception&)
    {
        // No stage expects an exception; one that escapes still ends the run in order,
        // reported as a failed start.
        const std::wstring text = jvtlib::EscapeLinkMarkup(jvtlib::FormatExceptionMessage(0));
        m_exitCode = exit_code::kExtractFailed;
        AfxMessageBox(text.c_str(), MB_ICONERROR);
    }
    // Never enter the framework's message loop: the progress dialog has its own.
    return FALSE;
}

int CApp::RunStartup()
{
    std::setlocale(LC_ALL, "");
    std::srand(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(::GetCurrentProcessId()));

    INITCOMMONCONTROLSEX controls = {sizeof(controls), kCommonControlClasses};
    ::InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    ::CoInitialize(nullptr);
    m_comInitialized = true;
    // Every dialog from here on gets the system's message font (Windows 6.0 and later).
    AfxEnableControlContainer(new jvtlib::CFontOccManager);

    if (!SetCulture(CString()))
        return exit_code::kInitFailed;
    if (!ParseCommandLine())
    {
        ShowCommandLineHelp();
        return exit_code::kSuccess;
    }
    if (!ReadConfiguration())
        return exit_code::kExtractFailed;
    switch (SelectCulture())
    {
    case CultureChoice::Cancelled:
        return exit_code::kUserExit;
    case CultureChoice::Failed:
        return exit_code::kExtractFailed;
    case CultureChoice::Chosen:
        break;
    }
    if (!CheckOwnFile())
        return exit_code::kExtractFailed;
    if (!PrepareExtractFolder())
        return exit_code::kExtractFailed;
    return RunExtraction();
}

int CApp::ExitInstance()
{
    if (m_comInitialized)
        ::CoUninitialize();
    CWinApp::ExitInstance();
    return m_exitCode;
}

int CApp::DoMessageBox(const wchar_t* prompt, UINT type, UINT helpContextId)
{
    return ShowLoggedMessageBox(prompt, type, helpContextId, m_uiLevel, &m_strings);
}

void CApp::ProcessWndProcException() noexcept
{
    AfxMessageBox(jvtlib::EscapeLinkMarkup(jvtlib::FormatExceptionMessage(0)), MB_ICONERROR);
}

void CApp::ShowCommandLineHelp()
{
    // Shown directly: the help is never filtered by the user-interface level.
    const CString caption = m_strings.GetResString(L"SfxAppTitle");
    const CString text = m_strings.GetResString(L"SfxCommandLineHelp");
    jvtlib::CBigMessageBox box(nullptr, caption.c_str(), nullptr, text.c_str(), jvtlib::BigMessageBoxIcon::Information,
                               jvtlib::BigMessageBoxFlags::None);
    // The run ends with 0 either way: without an answer the box is only logged.
    RunModal(box, L"The help box");
}

void SetAppName(const CString& name)
{
    if (CWinApp* app = AfxGetApp())
        app->SetAppNameText(name);
}
