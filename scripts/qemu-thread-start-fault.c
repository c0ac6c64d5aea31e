/* The launcher's steps around a right password, without the launcher: a worker thread asks the
   UI thread for a modal dialog with an edit box through SendMessage, then starts three threads
   (as 7-Zip starts its coder threads for a folder with a filter) and waits for them.
     qemu-thread-start-fault.exe back-to-back        the three threads start one after the other
     qemu-thread-start-fault.exe one-after-another   each starts once the previous one runs
   The dialog answers itself (no input needed). Prints "passed" and ends with 0 when the answer
   arrived and every thread computed the expected sum; anything else is a failure.
   Built by scripts/show-qemu-thread-fault.sh for 32 and 64 bits. */
#include <windows.h>
#include <process.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

enum
{
    kThreads = 3,
    kEditId = 100,
    kAnswerLength = 64,
    kCoderBytes = 1 << 16,
    kCoderRounds = 16,
    kExitPassed = 0,
    kExitFailed = 1,
    kExitUsage = 2
};

enum
{
    /* Sent by the worker; lParam: the wchar_t[kAnswerLength] the answer goes into. Returns the
       dialog's result. */
    WM_APP_ASK = WM_APP + 1,
    /* Posted by the worker when its threads have ended (the result is in the job). */
    WM_APP_WORKER_DONE,
    /* Posted by the dialog to itself in WM_INITDIALOG, so it is handled once the dialog shows. */
    WM_APP_ANSWER
};

static const wchar_t kAnswer[] = L"Secret1";

struct Coder
{
    HANDLE running;
    unsigned sum;
    unsigned char data[kCoderBytes];
};

struct Job
{
    HWND window;
    int oneAfterAnother;
    /* Written by the worker before it posts WM_APP_WORKER_DONE; read once it has ended. */
    int passed;
    struct Coder coders[kThreads];
};

static void Say(const char* text)
{
    /* Flushed at once: the last line in a log tells how far a run that died got. */
    printf("%s\n", text);
    fflush(stdout);
}

/* Ends the process with the exception's code at once: Wine would start its debugger, which
   takes minutes under the emulator. */
static LONG WINAPI ReportException(EXCEPTION_POINTERS* exception)
{
    printf("exception %08lx at %p\n", (unsigned long)exception->ExceptionRecord->ExceptionCode,
           exception->ExceptionRecord->ExceptionAddress);
    fflush(stdout);
    return EXCEPTION_EXECUTE_HANDLER;
}

static unsigned CoderSum(struct Coder* coder)
{
    unsigned sum = 0;
    for (int round = 0; round < kCoderRounds; ++round)
        for (int i = 0; i < kCoderBytes; ++i)
        {
            coder->data[i] = (unsigned char)(coder->data[i] * 31u + (unsigned)i + (unsigned)round);
            sum += coder->data[i];
        }
    return sum;
}

static unsigned __stdcall CoderThread(void* param)
{
    struct Coder* coder = param;
    SetEvent(coder->running);
    coder->sum = CoderSum(coder);
    return 0;
}

/* Starts the threads as the variant says and waits for them; 1 when each computed the sum that
   the same work gives on this thread. */
static int RunCoders(struct Job* job)
{
    HANDLE threads[kThreads];
    int started = 0;
    int ok = 1;
    for (; started < kThreads; ++started)
    {
        struct Coder* coder = &job->coders[started];
        coder->running = CreateEventW(NULL, TRUE, FALSE, NULL);
        threads[started] = coder->running ? (HANDLE)_beginthreadex(NULL, 0, CoderThread, coder, 0, NULL) : NULL;
        if (threads[started] == NULL)
        {
            ok = 0;
            break;
        }
        if (job->oneAfterAnother)
            WaitForSingleObject(coder->running, INFINITE);
    }
    Say("threads started");
    if (started > 0)
        WaitForMultipleObjects((DWORD)started, threads, TRUE, INFINITE);
    static struct Coder reference;
    const unsigned expected = CoderSum(&reference);
    for (int i = 0; i < started; ++i)
    {
        ok = ok && job->coders[i].sum == expected;
        CloseHandle(threads[i]);
        CloseHandle(job->coders[i].running);
    }
    return ok;
}

static unsigned __stdcall WorkerThread(void* param)
{
    struct Job* job = param;
    wchar_t answer[kAnswerLength] = {0};
    const LRESULT asked = SendMessageW(job->window, WM_APP_ASK, 0, (LPARAM)answer);
    int ok = asked == IDOK && wcscmp(answer, kAnswer) == 0;
    Say(ok ? "dialog answered" : "dialog not answered");
    ok = ok && RunCoders(job);
    Say("threads ended");
    job->passed = ok;
    PostMessageW(job->window, WM_APP_WORKER_DONE, 0, 0);
    return 0;
}

static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        PostMessageW(dialog, WM_APP_ANSWER, 0, 0);
        return TRUE;
    case WM_APP_ANSWER:
        SetDlgItemTextW(dialog, kEditId, kAnswer);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
        {
            GetDlgItemTextW(dialog, kEditId, (wchar_t*)GetWindowLongPtrW(dialog, DWLP_USER), kAnswerLength);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL)
        {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

/* Appends a wide string to a dialog template. */
static WORD* PutText(WORD* at, const wchar_t* text)
{
    do
        *at++ = (WORD)*text;
    while (*text++ != L'\0');
    return at;
}

static WORD* AlignToDword(WORD* at)
{
    return (WORD*)(((ULONG_PTR)at + 3) & ~(ULONG_PTR)3);
}

/* A dialog with a label, an edit box and OK, built in memory: the program needs no resources. */
static const DLGTEMPLATE* MakeDialogTemplate(void)
{
    static DWORD storage[256];
    DLGTEMPLATE* dialog = (DLGTEMPLATE*)storage;
    dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    dialog->cdit = 3;
    dialog->cx = 180;
    dialog->cy = 60;
    WORD* at = (WORD*)(dialog + 1);
    *at++ = 0; /* no menu */
    *at++ = 0; /* the standard dialog class */
    at = PutText(at, L"Password");

    static const struct
    {
        DWORD style;
        short x, y, cx, cy;
        WORD id;
        WORD atom;
        const wchar_t* text;
    } items[] = {
        {WS_CHILD | WS_VISIBLE, 7, 7, 166, 10, (WORD)-1, 0x0082 /* static */, L"Enter the password:"},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 7, 20, 166, 12, kEditId,
         0x0081 /* edit */, L""},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 123, 40, 50, 14, IDOK, 0x0080 /* button */, L"OK"},
    };
    for (size_t i = 0; i < sizeof items / sizeof items[0]; ++i)
    {
        DLGITEMTEMPLATE* item = (DLGITEMTEMPLATE*)AlignToDword(at);
        item->style = items[i].style;
        item->dwExtendedStyle = 0;
        item->x = items[i].x;
        item->y = items[i].y;
        item->cx = items[i].cx;
        item->cy = items[i].cy;
        item->id = items[i].id;
        at = (WORD*)(item + 1);
        *at++ = 0xFFFF;
        *at++ = items[i].atom;
        at = PutText(at, items[i].text);
        *at++ = 0; /* no creation data */
    }
    return dialog;
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_APP_ASK:
        return DialogBoxIndirectParamW(GetModuleHandleW(NULL), MakeDialogTemplate(), window, DialogProc, lParam);
    case WM_APP_WORKER_DONE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int main(int argc, char** argv)
{
    if (argc != 2 || (strcmp(argv[1], "back-to-back") != 0 && strcmp(argv[1], "one-after-another") != 0))
    {
        fprintf(stderr, "usage: %s back-to-back|one-after-another\n", argv[0]);
        return kExitUsage;
    }
    SetUnhandledExceptionFilter(ReportException);
    static struct Job job;
    job.oneAfterAnother = strcmp(argv[1], "one-after-another") == 0;

    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.lpszClassName = L"ThreadStartProbe";
    windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    if (RegisterClassW(&windowClass) == 0)
        return kExitFailed;
    /* A shown window owns the dialog, as the launcher's progress window does. */
    job.window = CreateWindowW(windowClass.lpszClassName, L"Thread start probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CW_USEDEFAULT, CW_USEDEFAULT, 320, 120, NULL, NULL, windowClass.hInstance, NULL);
    if (job.window == NULL)
        return kExitFailed;

    HANDLE worker = (HANDLE)_beginthreadex(NULL, 0, WorkerThread, &job, 0, NULL);
    if (worker == NULL)
        return kExitFailed;
    /* The worker's SendMessage is delivered by this loop (and by the dialog's own). */
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    if (!job.passed)
        return kExitFailed;
    Say("passed");
    return kExitPassed;
}
