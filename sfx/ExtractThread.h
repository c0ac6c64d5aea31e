#pragma once
// The extraction step of a run: a worker thread that has 7-Zip extract the archive into the
// extraction folder and reports to the progress dialog only through messages. Every run ends
// with exactly one posted WM_EXTRACT_DONE, WM_EXTRACT_CANCELLED or WM_EXTRACT_FAILED; a
// failure first sends one WM_EXTRACT_ERROR, and outside extract-only mode a cancel or failure
// deletes the extraction folder (after posting WM_EXTRACT_CLEANUP).
#include "RunMessages.h"

#include <jvtlib/sys/MfcWorkerThread.h>

#include <mfc/AfxString.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class MyExtractCallback;

class CExtractThread : public jvtlib::CMfcWorkerThread
{
public:
    CExtractThread();
    // Stops and waits for a run that still goes on before the members go.
    ~CExtractThread() override;

    // Copies the parameters and starts a run; false while the previous run still goes on
    // (nothing is copied then) or when no thread could be started. Call on the UI thread.
    bool StartExtract(const ExtractThreadParams& params);

    // Every item 7-Zip prepared in the last run, in order, as the archive names it (relative
    // to the extraction folder), a folder with a trailing backslash. Read only after the
    // thread has ended.
    const std::vector<std::wstring>& GetPreparedItems() const noexcept { return m_preparedItems; }

    // To the notify window; nothing (result 0) while it is null.
    BOOL PostNotify(UINT message, WPARAM wParam, LPARAM lParam) const;
    LRESULT SendNotify(UINT message, WPARAM wParam, LPARAM lParam) const;

protected:
    UINT Run() override;
    // A failure that is not 7-Zip's: the run ends like a failed extraction, without a record.
    void OnRunFailed() noexcept override;
    // One extraction; every failure leaves it as an exception (7-Zip's CSystemException for a
    // result, UString for a text).
    void Extract();
    // Outside extract-only mode: posts WM_EXTRACT_CLEANUP and deletes the extraction folder.
    void CleanupTarget() noexcept;

private:
    friend class MyExtractCallback;

    // Sends a question (WM_ASK_OVERWRITE, WM_ASK_PASSWORD) and waits for the reply. S_OK with
    // the answer; otherwise why there is none: E_ABORT once a stop was asked for (a stopping
    // run asks nothing more), the failure that the dialog replied, ERROR_INVALID_WINDOW_HANDLE
    // when no window took it (there is none, or it is gone), else E_FAIL. The last two are
    // logged here under the question's name. Extraction thread only.
    HRESULT Ask(UINT question, WPARAM wParam, LPARAM lParam, const wchar_t* what, int& answer) const;

    // The extraction as Run reports it: the posted end message, after the error record.
    void ReportFailure(ExtractError& error);

    HWND m_notifyWindow = nullptr;
    CString m_archivePath;
    CString m_targetFolder;
    bool m_deleteOnFailure = false;
    // The item being extracted (or the folder that could not be created); extraction thread only.
    CString m_currentFile;
    // The total unpacked size; written and read by 7-Zip's threads.
    std::atomic<std::uint64_t> m_total{0};
    std::vector<std::wstring> m_preparedItems;
};
