/*
 * Keeps a pointer to the application object and drives its life through it. Constructing a CWinApp
 * registers it; AfxWinMain then stores the instance handle, calls InitInstance and goes on to Run
 * or straight to ExitInstance. The object must therefore exist before AfxWinMain is called, which
 * otherwise returns -1. AfxMessageBox finds the same object, so an override of DoMessageBox
 * receives its boxes too.
 */
#include <mfc/WinApp.h>
#include <mfc/Wnd.h>

namespace
{
CWinApp* g_app = nullptr;
constexpr wchar_t kHandlerFailureText[] = L"An unexpected error occurred.";
}

CWinApp::CWinApp(const wchar_t* appName)
{
    g_app = this;
    if (appName != nullptr)
        SetAppNameText(appName);
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetAppNameText(const std::wstring& name)
{
    m_appName = name;
    // Points into m_appName's own buffer, so the two must change together.
    m_pszAppName = m_appName.c_str();
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

int CWinApp::DoMessageBox(const wchar_t* prompt, UINT type, UINT /*helpContextId*/)
{
    return ::MessageBoxW(nullptr, prompt, m_pszAppName, type | MB_TASKMODAL);
}

int CWinApp::Run()
{
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
    {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return ExitInstance();
}

void CWinApp::ProcessWndProcException() noexcept
{
    AfxMessageBox(kHandlerFailureText, MB_OK | MB_ICONERROR);
}

CWinApp* AfxGetApp() noexcept
{
    return g_app;
}

const wchar_t* AfxGetAppName() noexcept
{
    return g_app != nullptr && g_app->m_pszAppName != nullptr ? g_app->m_pszAppName : L"";
}

CWinThread* AfxGetThread() noexcept
{
    // Only the UI thread runs framework code; workers are plain threads.
    return g_app;
}

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpContextId)
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr)
        return app->DoMessageBox(text, type, helpContextId);
    return ::MessageBoxW(nullptr, text, nullptr, type | MB_TASKMODAL);
}

int AfxMessageBox(const std::wstring& text, UINT type, UINT helpContextId)
{
    return AfxMessageBox(text.c_str(), type, helpContextId);
}

int AfxWinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPWSTR /*commandLine*/, int /*showCommand*/)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    app->m_hInstance = instance;
    if (!app->InitInstance())
    {
        // A false InitInstance still ends through ExitInstance, which supplies the exit code.
        if (app->m_pMainWnd != nullptr)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
