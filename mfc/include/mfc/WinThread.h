#pragma once
// A thread in the framework's shape: AfxBeginThread runs a function on a new thread and
// hands back the CWinThread that owns its handle. The application object is a CWinThread
// too (the UI thread), without a handle of its own.
#include <windows.h>

class CWnd;

// The function a worker thread runs; its result becomes the thread's exit code.
using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread
{
public:
    CWinThread() noexcept = default;
    CWinThread(AFX_THREADPROC threadProc, LPVOID param) noexcept;
    // Closes the thread handle; the thread itself is not stopped.
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // ::ResumeThread on the handle: the previous suspend count, or (DWORD)-1.
    DWORD ResumeThread() noexcept;

    // The window whose visibility decides how message boxes are owned; not owned here.
    CWnd* m_pMainWnd = nullptr;
    // The thread's handle, owned; null for the application object.
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // When TRUE the thread deletes this object as its last act, so the creator must not
    // touch it after the thread may have ended; set it to FALSE before resuming to keep it.
    BOOL m_bAutoDelete = TRUE;

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Starts threadProc(param) on a new thread, which is always created suspended and resumed
// here unless createFlags holds CREATE_SUSPENDED. Returns null when the thread cannot be
// created (the last error tells why).
CWinThread* AfxBeginThread(AFX_THREADPROC threadProc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES security = nullptr);
