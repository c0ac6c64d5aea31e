#pragma once
// The application object in the framework's shape: one global instance whose InitInstance,
// ExitInstance and DoMessageBox hooks the program overrides, run by AfxWinMain.
#include <mfc/WinThread.h>

#include <windows.h>

#include <string>

class CWinApp : public CWinThread
{
public:
    // Registers this object as the process's application; there is exactly one.
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;

    // Start-up; returning FALSE skips the message loop and goes straight to ExitInstance.
    virtual BOOL InitInstance();
    // The process exit code.
    virtual int ExitInstance();
    // Every AfxMessageBox ends here; the default shows the system message box.
    virtual int DoMessageBox(const wchar_t* prompt, UINT type, UINT helpContextId);
    // The message loop, entered only when InitInstance succeeded.
    virtual int Run();
    // A dialog's message handler let an exception out. Called inside the catch block, so the
    // exception is the one in flight (std::current_exception); the dialog goes on afterwards.
    // The default shows a fixed error text: only the program knows how to word its exceptions.
    virtual void ProcessWndProcException() noexcept;

    // The application name, the caption of the framework's message boxes.
    const wchar_t* m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

    void SetAppNameText(const std::wstring& name);

private:
    std::wstring m_appName;
};

CWinApp* AfxGetApp() noexcept;
// The application's name (the caption of the framework's message boxes); empty without one.
const wchar_t* AfxGetAppName() noexcept;
CWinThread* AfxGetThread() noexcept;

// Shows a message box through the application's DoMessageBox hook.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpContextId = 0);
int AfxMessageBox(const std::wstring& text, UINT type = MB_OK, UINT helpContextId = 0);

// The framework's entry: runs the application object's hooks and returns the exit code.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
