#include "DesktopHold.h"

#include "DesktopState.h"

#include <cstdio>
#include <string>

namespace
{
constexpr int kHoldingThreads = 2;
// A desktop can close only as it is joined, and one just joined cannot start closing: a second
// try finds an open one, the third is spare.
constexpr int kJoinAttempts = 3;
// Bounds only a failure: a thread that does not get onto the desktop at all.
constexpr DWORD kJoinTimeoutMs = 300000;

std::wstring NameOf(HDESK desktop)
{
    wchar_t name[MAX_PATH] = {};
    DWORD needed = 0;
    if (!::GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, &needed))
        return std::wstring();
    return name;
}
} // namespace

DesktopHold::~DesktopHold()
{
    StopHolding();
}

bool DesktopHold::Join(const wchar_t* name)
{
    std::wstring wanted = name != nullptr ? name : NameOf(::GetThreadDesktop(::GetCurrentThreadId()));
    if (wanted.empty())
        wanted = L"Default";  // the window station's own, which this thread's was before it closed
    for (int attempt = 0; attempt < kJoinAttempts; ++attempt)
    {
        m_desktop = ::CreateDesktopW(wanted.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (m_desktop == nullptr || !::SetThreadDesktop(m_desktop))
        {
            const DWORD error = ::GetLastError();
            std::fprintf(stderr, "runexit: cannot join desktop %ls (error %lu)\n", wanted.c_str(), error);
            return false;
        }
        if (!StartHolding())
            return false;
        if (DesktopIsOpen(m_desktop))
            return true;
        StopHolding();
    }
    std::fprintf(stderr, "runexit: desktop %ls closed each time it was joined (%d times)\n", wanted.c_str(),
                 kJoinAttempts);
    return false;
}

bool DesktopHold::StartHolding()
{
    m_failures = 0;
    m_release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_joined = ::CreateSemaphoreW(nullptr, 0, kHoldingThreads, nullptr);
    for (int i = 0; i < kHoldingThreads && m_release != nullptr && m_joined != nullptr; ++i)
    {
        HANDLE thread = ::CreateThread(nullptr, 0, &DesktopHold::HoldingThread, this, 0, nullptr);
        if (thread == nullptr)
            break;
        m_threads.push_back(thread);
    }
    if (m_threads.size() != kHoldingThreads)
    {
        const DWORD error = ::GetLastError();
        std::fprintf(stderr, "runexit: cannot start the threads that hold the desktop (error %lu)\n", error);
        return false;
    }
    for (int i = 0; i < kHoldingThreads; ++i)
    {
        const DWORD waited = ::WaitForSingleObject(m_joined, kJoinTimeoutMs);
        if (waited != WAIT_OBJECT_0)
        {
            std::fprintf(stderr, "runexit: a thread that holds the desktop did not get onto it (wait result %lu)\n",
                         waited);
            return false;
        }
    }
    if (m_failures != 0)
    {
        std::fprintf(stderr, "runexit: %ld threads that hold the desktop could not join it\n", m_failures);
        return false;
    }
    return true;
}

DWORD WINAPI DesktopHold::HoldingThread(LPVOID parameter)
{
    auto* self = static_cast<DesktopHold*>(parameter);
    // A new thread starts on the process's first desktop, not on the one its creator moved to.
    if (!::SetThreadDesktop(self->m_desktop))
        ::InterlockedIncrement(&self->m_failures);
    ::ReleaseSemaphore(self->m_joined, 1, nullptr);
    ::WaitForSingleObject(self->m_release, INFINITE);
    return 0;
}

void DesktopHold::StopHolding() noexcept
{
    if (m_release != nullptr)
        ::SetEvent(m_release);
    if (!m_threads.empty())
        ::WaitForMultipleObjects(static_cast<DWORD>(m_threads.size()), m_threads.data(), TRUE, INFINITE);
    for (HANDLE thread : m_threads)
        ::CloseHandle(thread);
    m_threads.clear();
    for (HANDLE* handle : {&m_release, &m_joined})
    {
        if (*handle != nullptr)
            ::CloseHandle(*handle);
        *handle = nullptr;
    }
}
