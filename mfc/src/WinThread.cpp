#include <mfc/WinThread.h>

#include <process.h>

#include <memory>
#include <new>

namespace
{
// Exit code of a thread whose function let an exception escape.
constexpr UINT kUncaughtExceptionExitCode = 0xFFFFFFFFu;

unsigned __stdcall ThreadEntry(void* param)
{
    auto* thread = static_cast<CWinThread*>(param);
    UINT exitCode = kUncaughtExceptionExitCode;
    try
    {
        exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
    }
    catch (...)
    {
        // An exception must not unwind into the runtime's thread start; the thread
        // function owns its error handling, so this is a programming error.
        ::OutputDebugStringW(L"AfxBeginThread: the thread function let an exception escape\n");
    }
    // Read only after the function returned: the creator may clear it while suspended.
    if (thread->m_bAutoDelete)
        delete thread;
    return exitCode;
}
} // namespace

CWinThread::CWinThread(AFX_THREADPROC threadProc, LPVOID param) noexcept
    : m_pfnThreadProc(threadProc), m_pThreadParams(param)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread != nullptr)
        ::CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread() noexcept
{
    return ::ResumeThread(m_hThread);
}

CWinThread* AfxBeginThread(AFX_THREADPROC threadProc, LPVOID param, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security)
{
    std::unique_ptr<CWinThread> thread(new (std::nothrow) CWinThread(threadProc, param));
    if (thread == nullptr)
    {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    // _beginthreadex rather than CreateThread so that the runtime sets up its per-thread data.
    unsigned threadId = 0;
    const uintptr_t handle = ::_beginthreadex(security, stackSize, &ThreadEntry, thread.get(),
                                              createFlags | CREATE_SUSPENDED, &threadId);
    if (handle == 0)
        return nullptr;
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    thread->m_nThreadID = threadId;
    ::SetThreadPriority(thread->m_hThread, priority);

    // Once resumed, an auto-deleting thread may delete the object at any moment.
    CWinThread* const result = thread.release();
    const HANDLE threadHandle = result->m_hThread;
    if ((createFlags & CREATE_SUSPENDED) == 0)
        ::ResumeThread(threadHandle);
    return result;
}
