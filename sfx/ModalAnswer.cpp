#include "ModalAnswer.h"

#include <setup/stdafx.h>

#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/text/StringUtils.h>

#include <mfc/Dialog.h>

#include <exception>
#include <new>
#include <system_error>

namespace
{
// PM_NOREMOVE leaves the quit message to the loop it belongs to.
bool IsQuitPending() noexcept
{
    MSG message;
    return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// A failure as the extraction reports it: E_ABORT is its word for a cancel, and a code that
// is no failure would read as an answer.
HRESULT AsFailure(HRESULT result) noexcept
{
    return FAILED(result) && result != E_ABORT ? result : E_FAIL;
}

HRESULT FailureOfModalEnd(const CDialog& dialog) noexcept
{
    if (dialog.GetModalEnd() != ModalEnd::NotCreated)
        return E_FAIL;
    return AsFailure(HRESULT_FROM_WIN32(dialog.GetCreateError()));
}

// Call inside a catch block.
HRESULT FailureOfCurrentException() noexcept
{
    try
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (const std::system_error& error)
    {
        return AsFailure(HRESULT_FROM_WIN32(static_cast<DWORD>(error.code().value())));
    }
    catch (...)
    {
        return E_FAIL;
    }
}
} // namespace

ModalAnswer RunModal(CDialog& dialog, const wchar_t* what)
{
    ModalAnswer answer;
    // The program is asked to end. The dialog's loop would meet the quit message at once,
    // after its window was made and perhaps activated: nothing more is shown.
    if (LogNoAnswerIfQuitPending(what))
    {
        answer.failure = E_FAIL;
        return answer;
    }
    try
    {
        answer.result = dialog.DoModal();
        if (dialog.GetModalEnd() == ModalEnd::EndDialog)
        {
            answer.answered = true;
            return answer;
        }
        answer.failure = FailureOfModalEnd(dialog);
    }
    catch (const std::exception&)
    {
        // Taken here, so that a handler that asks never replies what nobody answered.
        answer.result = kNoAnswer;
        answer.failure = LogShowingFailed(what);
        return answer;
    }
    LogNoAnswer(what, DescribeModalEnd(dialog));
    return answer;
}

std::wstring DescribeModalEnd(const CDialog& dialog)
{
    switch (dialog.GetModalEnd())
    {
    case ModalEnd::NotCreated:
    {
        const DWORD error = dialog.GetCreateError();
        if (error == ERROR_SUCCESS)
            return L"its window could not be created (the system reported no error)";
        return L"its window could not be created: " + jvtlib::FormatErrorText(error);
    }
    case ModalEnd::Running:
        return L"its message loop has not ended";
    case ModalEnd::Quit:
        return L"WM_QUIT ended its message loop";
    case ModalEnd::Destroyed:
        return L"its window was destroyed without an answer";
    case ModalEnd::EndDialog:
    default:
        return L"it was answered";
    }
}

void LogNoAnswer(const wchar_t* what, const std::wstring& why)
{
    BOOST_LOG_SEV(CommonSetupLogger::get(), jvtlib::Severity::Error) << what << L" gave no answer: " << why;
}

bool LogNoAnswerIfQuitPending(const wchar_t* what)
{
    if (!IsQuitPending())
        return false;
    LogNoAnswer(what, L"a WM_QUIT is pending, so nothing more is shown");
    return true;
}

HRESULT LogShowingFailed(const wchar_t* what)
{
    const HRESULT failure = FailureOfCurrentException();
    LogNoAnswer(what, L"showing it failed: " + jvtlib::FormatExceptionMessage(0));
    return failure;
}
