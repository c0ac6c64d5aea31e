/* A short program with windows and one thread, for scripts/show-desktop-close-race.sh:
 *   desktop-close-race.exe [MILLISECONDS]
 * makes a new top-level window on its desktop every 100 ms for that long (default 3000), then
 * asks the desktop's explorer for its shell window through the shell's window list, as the
 * launcher does to start an installer (explorer serves the call on threads of its own, which end
 * soon after), and ends. Exit code 0 when every window was made on an open desktop; 2 when the
 * desktop was closed under the program (Wine took its name away: its explorer is told to end, and
 * the desktop's windows go with it); else the system's error of the first CreateWindowExW that
 * failed (1400, "invalid window handle", when the desktop's window has gone). */
#define COBJMACROS
#include <windows.h>

#include <exdisp.h>
#include <shlobj.h>
#include <stdio.h>

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

/* Only the call matters, not its result: a failure is printed for the log. */
static void AskForTheShellWindow(void)
{
    IShellWindows* windows = NULL;
    HRESULT result = CoCreateInstance(&CLSID_ShellWindows, NULL, CLSCTX_LOCAL_SERVER, &IID_IShellWindows,
                                      (void**)&windows);
    if (SUCCEEDED(result))
    {
        VARIANT location;
        VARIANT root;
        VariantInit(&location);
        VariantInit(&root);
        V_VT(&location) = VT_I4;
        V_I4(&location) = CSIDL_DESKTOP;
        long window = 0;
        IDispatch* dispatch = NULL;
        result = IShellWindows_FindWindowSW(windows, &location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                                            &dispatch);
        if (dispatch != NULL)
            IDispatch_Release(dispatch);
        IShellWindows_Release(windows);
    }
    if (FAILED(result))
        fprintf(stderr, "the shell window could not be found: %08lx\n", (unsigned long)result);
}

enum
{
    kDefaultMilliseconds = 3000,
    kWindowIntervalMs = 100,
    kExitDesktopClosed = 2,
};

/* Whether this thread's desktop still has its name: Wine takes it away as it closes a desktop. */
static BOOL DesktopIsOpen(void)
{
    wchar_t name[MAX_PATH] = {0};
    DWORD needed = 0;
    return GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name,
                                     &needed) &&
           name[0] != L'\0';
}

/* 0, or the error of CreateWindowExW. */
static DWORD MakeWindow(const wchar_t* className)
{
    HWND window = CreateWindowExW(0, className, L"desktop close race", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, NULL,
                                  NULL, GetModuleHandleW(NULL), NULL);
    if (window == NULL)
    {
        const DWORD error = GetLastError();
        fprintf(stderr, "CreateWindowExW failed: error %lu\n", error);
        return error != 0 ? error : (DWORD)-1;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    DestroyWindow(window);
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    const DWORD milliseconds = argc > 1 ? (DWORD)_wtoi(argv[1]) : kDefaultMilliseconds;
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.lpszClassName = L"DesktopCloseRaceProbe";
    if (!RegisterClassW(&windowClass))
    {
        const DWORD error = GetLastError();
        fprintf(stderr, "RegisterClassW failed: error %lu\n", error);
        return (int)error;
    }
    const DWORD started = GetTickCount();
    do
    {
        if (!DesktopIsOpen())
        {
            fprintf(stderr, "the desktop was closed under this program after %lu ms\n", GetTickCount() - started);
            return kExitDesktopClosed;
        }
        const DWORD error = MakeWindow(windowClass.lpszClassName);
        if (error != 0)
            return (int)error;
        Sleep(kWindowIntervalMs);
    } while (GetTickCount() - started < milliseconds);
    if (SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)))
    {
        AskForTheShellWindow();
        CoUninitialize();
    }
    return 0;
}
