#pragma once
// Helpers of the worker-thread tests: a unique temporary folder and a message-only window on
// the test's thread that stands in for the progress dialog, recording the run's messages and
// answering its questions.
#include "RunMessages.h"
#include "SfxTypes.h"
#include "support/ScratchFolder.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace sfx_test
{

constexpr DWORD kRunTimeoutMs = 60000;

using TempFolder = jvtlib_test::ScratchFolder;
using jvtlib_test::Exists;

// A test archive that the build made (make-test-archives.sh).
inline std::wstring ArchivePath(const std::wstring& name)
{
    std::string folder = JVT_TEST_ARCHIVE_DIR;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return std::wstring(folder.begin(), folder.end()) + L"\\" + name;
}

inline std::string ReadAll(const std::wstring& path)
{
    std::ifstream file(boost::filesystem::path(path).string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::wstring& path, const std::string& content)
{
    std::ofstream file(boost::filesystem::path(path).string(), std::ios::binary | std::ios::trunc);
    file << content;
}

// The number of directory entries below the folder (recursively).
inline std::size_t CountEntries(const std::wstring& folder)
{
    boost::system::error_code error;
    std::size_t count = 0;
    for (boost::filesystem::recursive_directory_iterator it(boost::filesystem::path(folder), error), end;
         !error && it != end; it.increment(error))
        ++count;
    return count;
}

// Stands in for the progress dialog: records every run message in arrival order and answers
// the questions as configured. Handlers run on the test's thread while it pumps messages.
class NotifyWindow
{
public:
    NotifyWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &NotifyWindow::WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, this);
    }
    ~NotifyWindow() { ::DestroyWindow(m_window); }
    NotifyWindow(const NotifyWindow&) = delete;
    NotifyWindow& operator=(const NotifyWindow&) = delete;

    HWND Get() const { return m_window; }

    // Pumps messages until an end message arrived or the time is up; false on timeout.
    bool PumpUntilEnd(const std::vector<UINT>& endMessages, DWORD timeoutMs = kRunTimeoutMs)
    {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        for (;;)
        {
            PumpPending();
            if (std::any_of(endMessages.begin(), endMessages.end(), [this](UINT end) { return Count(end) != 0; }))
                return true;
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        }
    }

    static void PumpPending()
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }

    std::size_t Count(UINT message) const
    {
        return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), message));
    }

    // The run messages in arrival order, progress left out.
    std::vector<UINT> WithoutProgress() const
    {
        std::vector<UINT> result;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(result),
                     [](UINT message) { return message != WM_EXTRACT_PROGRESS; });
        return result;
    }

    // Recorded.
    std::vector<UINT> messages;
    std::vector<std::uint32_t> progress;
    std::vector<std::wstring> overwriteQuestions;
    int passwordRequests = 0;
    ExtractError error;
    bool folderExistedDuringError = false;
    WPARAM finishedWParam = 0;
    LPARAM finishedLParam = 0;

    // Configuration.
    OverwriteAnswer overwriteAnswer = OverwriteAnswer::Yes;
    // Null: the password dialog is cancelled.
    const wchar_t* password = nullptr;
    // Not S_OK: both questions reply that they could not be asked, with this failure.
    HRESULT questionFailure = S_OK;
    // Both questions reply 0, as the framework does for a handler that threw.
    bool repliesNothing = false;
    // The folder whose existence is recorded when the error record arrives.
    std::wstring watchedFolder;
    // Called for each progress report, on the test's thread.
    std::function<void(std::uint32_t)> onProgress;

private:
    static constexpr const wchar_t* kClassName = L"JvtSfxTestNotifyWindow";

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
        {
            auto* self = static_cast<NotifyWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<NotifyWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message > WM_APP && message <= WM_ASK_PASSWORD)
            return self->OnRunMessage(message, wParam, lParam);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    LRESULT OnRunMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        messages.push_back(message);
        switch (message)
        {
        case WM_EXTRACT_PROGRESS:
            progress.push_back(static_cast<std::uint32_t>(lParam));
            if (onProgress)
                onProgress(static_cast<std::uint32_t>(lParam));
            return 0;
        case WM_ASK_OVERWRITE:
            overwriteQuestions.push_back(reinterpret_cast<const wchar_t*>(lParam));
            if (repliesNothing)
                return 0;
            if (FAILED(questionFailure))
                return FailureReply(questionFailure);
            return AnswerReply(static_cast<int>(overwriteAnswer));
        case WM_ASK_PASSWORD:
        {
            ++passwordRequests;
            if (repliesNothing)
                return 0;
            if (FAILED(questionFailure))
                return FailureReply(questionFailure);
            if (password == nullptr)
                return AnswerReply(IDCANCEL);
            auto* buffer = reinterpret_cast<wchar_t*>(wParam);
            const auto size = static_cast<std::size_t>(lParam);
            const std::wstring text = std::wstring(password).substr(0, size - 1);
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = L'\0';
            return AnswerReply(IDOK);
        }
        case WM_EXTRACT_ERROR:
            error = *reinterpret_cast<const ExtractError*>(wParam);
            folderExistedDuringError = !watchedFolder.empty() && Exists(watchedFolder);
            return 0;
        case WM_SETUP_FINISHED:
            finishedWParam = wParam;
            finishedLParam = lParam;
            return 0;
        default:
            return 0;
        }
    }

    HWND m_window = nullptr;
};

} // namespace sfx_test
