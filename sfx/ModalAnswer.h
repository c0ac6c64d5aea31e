#pragma once
// The one rule for reading what a modal dialog or box gave back: only EndDialog (a button,
// Esc or the close box) gives an answer. A window that could not be created, a loop that
// WM_QUIT ended, a window destroyed from outside (DoModal's -1 each time) and an exception
// from showing it give none. A caller then fails the run; it never reads Cancel or No into it.
// The failure is logged here, with the system's error, to CommonSetupLogger.
#include <windows.h>

#include <string>

class CDialog;

// The result of a dialog or box that no button ended: DoModal's, and the message-box hook's
// for a box (which answers 0 for a box it skips by the user-interface level).
constexpr int kNoAnswer = -1;

struct ModalAnswer
{
    bool answered = false;
    // EndDialog's value once answered.
    INT_PTR result = kNoAnswer;
    // Why there is no answer, as a failed HRESULT that a worker can report: the system's error
    // of a window that could not be created, the thrown failure's, else E_FAIL.
    HRESULT failure = S_OK;
};

// Runs the dialog's DoModal and reads how it ended. While a WM_QUIT is pending nothing is
// shown any more: no answer, at once. Without an answer, logs "<what> gave no answer: <why>"
// as an error. Throws only when memory runs out while logging.
ModalAnswer RunModal(CDialog& dialog, const wchar_t* what);

// Why the dialog's last modal run ended without EndDialog, worded for the log: "its window
// could not be created (error 1407: ...)", "WM_QUIT ended its message loop", ...
std::wstring DescribeModalEnd(const CDialog& dialog);

// Logs as an error that the named dialog or box gave no answer, and why.
void LogNoAnswer(const wchar_t* what, const std::wstring& why);

// While a WM_QUIT is pending, nothing more is shown: logs that the named dialog, box or picker
// gave no answer for that reason and returns true. Call on the thread whose loop it is.
bool LogNoAnswerIfQuitPending(const wchar_t* what);

// Call inside a catch block: logs that the named dialog or question gave no answer because
// showing it threw, and returns the failure as a worker reports it (E_OUTOFMEMORY, the
// system's error, else E_FAIL; never S_OK or E_ABORT, which would read as an answer or a cancel).
HRESULT LogShowingFailed(const wchar_t* what);
