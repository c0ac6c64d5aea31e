#pragma once
// The base of the application's worker threads: starts Run on a framework thread, lets any
// thread ask it to stop through an atomic flag that Run polls (nothing is ever terminated),
// and waits for its end without blocking sent messages on the thread that owns windows.
// Owns the CWinThread of the last Start, kept after the thread ended until the next Start
// or destruction.
#include <windows.h>

#include <atomic>
#include <memory>

class CWinThread;

namespace jvtlib
{

class CMfcWorkerThread
{
public:
    CMfcWorkerThread() noexcept;
    // Stops and waits for a thread that still runs. A derived class whose Run uses its own
    // members must stop and wait in its own destructor, before those members go.
    virtual ~CMfcWorkerThread();
    CMfcWorkerThread(const CMfcWorkerThread&) = delete;
    CMfcWorkerThread& operator=(const CMfcWorkerThread&) = delete;

    // Sets the stop flag; with wait, also waits for the end as Wait does.
    virtual void Stop(bool wait);

protected:
    // The worker's body, on the new thread; the result becomes the thread's exit code.
    // It must poll IsStopRequested where it can give up cleanly and catch its own failures.
    virtual UINT Run() = 0;

    // True while the thread of the last Start has not ended.
    bool IsRunning() const noexcept;

public:
    // True once Stop was called since the last Start; safe on any thread.
    virtual bool IsStopRequested() const;

    // Starts a new run unless the previous one still runs (then false, nothing changed).
    // The flags are CreateThread's; with CREATE_SUSPENDED the caller resumes the thread
    // through GetThread(). Call on the thread that will Wait (it becomes the creator).
    bool Start(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security);

    // Returns once the thread of the last Start has ended (at once when there is none). On
    // the creator thread, messages sent to its windows by other threads are answered while
    // waiting; posted messages stay in the queue.
    void Wait();

    // The thread of the last Start, or null; owned here.
    CWinThread* GetThread() const noexcept { return m_thread.get(); }

private:
    static UINT ThreadProc(LPVOID param);

    DWORD m_creatorThreadId = 0;
    std::unique_ptr<CWinThread> m_thread;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace jvtlib
