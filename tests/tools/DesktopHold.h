#pragma once
// Keeps a desktop open while it lives. Wine closes a desktop one second after a thread leaves it
// when no more threads are on it than its explorer has (server/winstation.c): it takes the name
// away and tells the explorer to end, and every program still on the desktop loses its desktop
// window ("invalid window handle" for each new window). After the explorer has served a shell
// call (the shell's window list, as the launcher asks it), Wine counts one of the explorer's
// threads as none of the desktop's, so one program's single thread reads as nobody left: the
// desktop closes under it as soon as any other program leaves. The hold keeps this thread and
// two more on the desktop, so that it never looks empty while runexit and what it starts use it.
// Owns the holding threads; they leave the desktop when the object goes.
#include <windows.h>

#include <vector>

class DesktopHold
{
public:
    DesktopHold() = default;
    ~DesktopHold();
    DesktopHold(const DesktopHold&) = delete;
    DesktopHold& operator=(const DesktopHold&) = delete;

    // Moves this thread and the holding threads onto the desktop of that name (null: the one this
    // thread is on), opened, or made when there is none. A desktop found closing (its name gone)
    // is left for a new one of the same name. The programs this thread starts inherit it. False,
    // with the reason on stderr, when that fails.
    bool Join(const wchar_t* name);

    // The held desktop, or null before Join.
    HDESK Desktop() const noexcept { return m_desktop; }

private:
    static DWORD WINAPI HoldingThread(LPVOID self);
    // Starts the holding threads on m_desktop and waits until each is on it.
    bool StartHolding();
    void StopHolding() noexcept;

    HDESK m_desktop = nullptr;
    // Set to let the holding threads end; each releases m_joined once it is on the desktop.
    HANDLE m_release = nullptr;
    HANDLE m_joined = nullptr;
    std::vector<HANDLE> m_threads;
    LONG m_failures = 0;
};
