#include <jvtlib/sys/MfcWorkerThread.h>

#include <mfc/WinThread.h>

namespace jvtlib
{
namespace
{
constexpr DWORD kPollOnly = 0;
constexpr DWORD kOneHandle = 1;
// The thread's exit code when Run let an exception out.
constexpr UINT kFailedRunExitCode = 0xFFFFFFFF;
} // namespace

CMfcWorkerThread::CMfcWorkerThread() noexcept = default;

CMfcWorkerThread::~CMfcWorkerThread()
{
    if (IsRunning())
    {
        // Not through the virtual Stop: the derived part is already gone.
        m_stopRequested.store(true);
        Wait();
    }
}

void CMfcWorkerThread::Stop(bool wait)
{
    m_stopRequested.exchange(true);
    if (wait)
        Wait();
}

bool CMfcWorkerThread::IsStopRequested() const
{
    return m_stopRequested.load();
}

bool CMfcWorkerThread::Start(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    if (IsRunning())
        return false;
    m_thread.reset();

    m_creatorThreadId = ::GetCurrentThreadId();
    m_stopRequested.store(false);
    m_exception = nullptr;

    m_thread.reset(::AfxBeginThread(&CMfcWorkerThread::ThreadProc, this, THREAD_PRIORITY_NORMAL, stackSize,
                                    createFlags | CREATE_SUSPENDED, security));
    if (m_thread == nullptr)
        return false;
    // While the thread is still suspended: the object must outlive it, it is ours.
    m_thread->m_bAutoDelete = FALSE;
    if ((createFlags & CREATE_SUSPENDED) == 0)
        m_thread->ResumeThread();
    return true;
}

void CMfcWorkerThread::Wait()
{
    if (!IsRunning())
        return;

    const HANDLE thread = m_thread->m_hThread;
    if (::GetCurrentThreadId() != m_creatorThreadId)
    {
        ::WaitForSingleObject(thread, INFINITE);
        return;
    }

    // The worker may be blocked in SendMessage to one of our windows: deliver sent
    // messages while waiting. PeekMessage with PM_NOREMOVE dispatches the sent ones and
    // leaves posted messages for the caller's own loop.
    while (::MsgWaitForMultipleObjects(kOneHandle, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
    {
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
}

UINT CMfcWorkerThread::ThreadProc(LPVOID param)
{
    auto* const worker = static_cast<CMfcWorkerThread*>(param);
    try
    {
        return worker->Run();
    }
    catch (...)
    {
        // Kept for the creator, which words it on its own thread.
        worker->m_exception = std::current_exception();
    }
    worker->OnRunFailed();
    return kFailedRunExitCode;
}

bool CMfcWorkerThread::IsRunning() const noexcept
{
    return m_thread != nullptr && ::WaitForSingleObject(m_thread->m_hThread, kPollOnly) == WAIT_TIMEOUT;
}

} // namespace jvtlib
