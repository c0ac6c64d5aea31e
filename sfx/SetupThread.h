#pragma once
// The hand-over step of a run: a worker thread that starts the installer, waits for it
// without limit, deletes the extraction folder and reports to the progress dialog only by
// posting WM_SETUP_STARTED (the installer runs; the dialog hides) and, as its last act,
// WM_SETUP_FINISHED (wParam the exit code, lParam a SetupRunStatus). A setup file that is not
// an ".exe" is handed to the desktop's Explorer instead: not waited for, folder kept, exit 0.
#include "InstIdPropertyMap.h"
#include "RunMessages.h"

#include <jvtlib/sys/MfcWorkerThread.h>

#include <mfc/AfxString.h>

#include <windows.h>

// What the setup thread needs, built on the UI thread (BuildSetupThreadParams) and copied
// into the thread by StartWithParams.
struct SetupThreadParams
{
    HWND notifyWindow = nullptr;
    CString extractFolder;   // deleted after the installer ended; empty: nothing is deleted
    CString valuesFilePath;  // where the values file goes; empty: none
    CString program;
    CString arguments;       // the command line without the program
    int showCommand = SW_SHOWNORMAL;
};

class CSetupThread : public jvtlib::CMfcWorkerThread
{
public:
    struct RunProcessResult
    {
        bool cancelled = false;   // the user refused the start (elevation prompt)
        bool notAwaited = false;  // handed to the Explorer
        DWORD exitCode = 0;       // the installer's, after the wait
    };

    CSetupThread();
    // Stops and waits for a run that still goes on before the members go.
    ~CSetupThread() override;

    // Copies the parameters and starts the thread; false while a previous run still goes on
    // (nothing is copied then) or when no thread could be started. Call on the UI thread.
    bool StartWithParams(const SetupThreadParams& params);

protected:
    UINT Run() override;
    // The run failed (its exception is kept by the base): folder deleted, SetupRunStatus::Failed.
    void OnRunFailed() noexcept override;
    // Starts the installer and waits for it; throws when it cannot be started.
    RunProcessResult RunProcess();
    // Writes the values file at the parameters' path: the identifiers from the launcher's
    // resources and file name; no file when there are none. A file that cannot be written is
    // no failure: the installer is started all the same and finds no file.
    void WriteSetupValues();
    // Adds the file name's identifier as "ZBLID2" (replacing the resources' value); a
    // failure leaves the map as it was.
    static void ReadPhCodeFromFileName(InstIdPropertyMap& values);

private:
    // Deletes the extraction folder, when there is one, and posts WM_SETUP_FINISHED.
    void FinishRun(DWORD exitCode, SetupRunStatus status, bool deleteFolder) noexcept;

    SetupThreadParams m_params;
};
