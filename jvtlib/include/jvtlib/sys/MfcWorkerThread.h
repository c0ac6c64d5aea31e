#pragma once
// The base of the application's worker threads: starts Run on a framework thread, lets any
// thread ask it to stop through an atomic flag that Run polls (nothing is ever terminated),
// and waits for its end without blocking sent messages on the thread that owns windows.
// It is the thread's one error boundary: an exception that leaves Run is kept here and
// OnRunFailed ends the run, so a failed run still reports its end.
// Owns the CWinThread of the last Start, kept after the thread ended until the next Start
// or destruction, and the failure of the last run.
#include <windows.h>

#include <atomic>
#include <exception>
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
    // It must poll IsStopRequested where it can give up cleanly. What it throws is kept as
    // the run's failure, and OnRunFailed follows.
    virtual UINT Run() = 0;

    // On the worker thread, after Run let an exception out (GetException holds it): clean up
    // and report the run's end, as Run does when it returns, so that whoever waits for that
    // report always gets it.
    virtual void OnRunFailed() noexcept = 0;

public:
    // True while the thread of the last Start has not ended.
    bool IsRunning() const noexcept;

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

    // What the last run's Run threw; null after a run that returned (and before the first).
    // Read only once the run reported its end; rethrow it to show it.
    std::exception_ptr GetException() const { return m_exception; }

private:
    static UINT ThreadProc(LPVOID param);

    DWORD m_creatorThreadId = 0;
    std::unique_ptr<CWinThread> m_thread;
    std::atomic<bool> m_stopRequested{false};
    // Written by the worker before it reports its end, read by the creator after that.
    std::exception_ptr m_exception;
};

} // namespace jvtlib
