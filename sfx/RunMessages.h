#pragma once
// The private messages between the progress dialog and its two worker threads, and the
// records they carry. Workers never touch the dialog's window otherwise.
#include <mfc/AfxString.h>

#include <windows.h>

#include <cstdint>

enum RunMessage : UINT
{
    // Posted by the dialog to itself, once: start the run. wParam, lParam 0.
    WM_START_EXTRACT = WM_APP + 1,
    // Posted by the setup thread once the installer runs (or Explorer has it). wParam, lParam 0.
    WM_SETUP_STARTED = WM_APP + 2,
    // Posted by the setup thread as its last act. wParam: the installer's exit code;
    // lParam: a SetupRunStatus.
    WM_SETUP_FINISHED = WM_APP + 3,
    // Posted by the extraction thread after a successful extraction. wParam, lParam 0.
    WM_EXTRACT_DONE = WM_APP + 4,
    // Posted by the extraction thread after an abort and its clean-up. wParam, lParam 0.
    WM_EXTRACT_CANCELLED = WM_APP + 5,
    // Posted by the extraction thread, last, after a failure. wParam, lParam 0.
    WM_EXTRACT_FAILED = WM_APP + 6,
    // Sent by the extraction thread before its clean-up. wParam: ExtractError* on the
    // worker's stack, valid only during the handler; lParam 0.
    WM_EXTRACT_ERROR = WM_APP + 7,
    // Sent by the extraction callback while the total is known. lParam: per mille done.
    // The handler replies at once.
    WM_EXTRACT_PROGRESS = WM_APP + 8,
    // Sent by the extraction callback. lParam: const wchar_t* path of the existing file,
    // valid during the handler. Reply: AnswerReply of an OverwriteAnswer, or a FailureReply
    // when the question could not be asked.
    WM_ASK_OVERWRITE = WM_APP + 9,
    // Posted by the extraction thread before it deletes the extraction folder. wParam, lParam 0.
    WM_EXTRACT_CLEANUP = WM_APP + 10,
    // Sent by the extraction callback. wParam: wchar_t* buffer; lParam: its size in characters
    // (kPasswordBufferSize). Reply: AnswerReply(IDOK) when a password was copied into the
    // buffer, AnswerReply(IDCANCEL) when the user gave none, a FailureReply when the dialog
    // could not be shown.
    WM_ASK_PASSWORD = WM_APP + 11,
};

// A question's reply carries this flag with the answer (in the low word). SendMessageW gives 0
// when no window took the message, and the framework replies 0 for a handler that threw; 0 is
// also OverwriteAnswer::Yes. So a reply without the flag is no answer, whatever its value.
constexpr LRESULT kAnsweredReply = 0x10000;
constexpr LRESULT kAnswerMask = 0xFFFF;

inline LRESULT AnswerReply(int answer) noexcept
{
    return kAnsweredReply | (static_cast<LRESULT>(answer) & kAnswerMask);
}

// The reply to a question that could not be asked: the failure, a negative HRESULT, apart
// from every answer. The extraction then fails with it; it does not cancel.
inline LRESULT FailureReply(HRESULT failure) noexcept
{
    return static_cast<LRESULT>(failure);
}

// Whether the reply is an answer, and which.
inline bool IsAnswerReply(LRESULT reply) noexcept
{
    return (reply & ~kAnswerMask) == kAnsweredReply;
}
inline int AnswerOfReply(LRESULT reply) noexcept
{
    return static_cast<int>(reply & kAnswerMask);
}

// The failure that a reply carries; S_OK for an answer or a reply that is neither.
inline HRESULT FailureOfReply(LRESULT reply) noexcept
{
    return reply < 0 ? static_cast<HRESULT>(reply) : S_OK;
}

// The size of the buffer that WM_ASK_PASSWORD carries, terminator included.
constexpr std::size_t kPasswordBufferSize = 1024;

// The lParam of WM_SETUP_FINISHED.
enum class SetupRunStatus : LPARAM
{
    Ran = 0,        // wParam holds the installer's exit code
    Cancelled = 1,  // the user refused the launch (elevation)
    Failed = 2,     // the setup thread stored an exception
};

// What the progress dialog hands to the extraction thread at each start.
struct ExtractThreadParams
{
    HWND notifyWindow = nullptr;
    CString archivePath;
    CString extractFolder;
    bool deleteOnFailure = false;  // outside extract-only mode
};

// Results that the callbacks give, the extraction thread tells apart and the dialog reads
// from an ExtractError's code.
constexpr HRESULT kExtractDataError = static_cast<HRESULT>(0x8007000DL);  // ERROR_INVALID_DATA
constexpr HRESULT kExtractCrcError = static_cast<HRESULT>(0x80070017L);   // ERROR_CRC
constexpr HRESULT kExtractDiskFull = static_cast<HRESULT>(0x80070070L);   // ERROR_DISK_FULL

enum class ExtractErrorKind : std::int32_t
{
    ArchiveDamaged = 0,
    SystemError = 1,
    OtherError = 2,
};

// The extraction thread's one error record of a failed run.
struct ExtractError
{
    ExtractError() = default;
    ExtractError(ExtractErrorKind kind_, std::uint32_t code_, const CString& message_)
        : kind(kind_), code(code_), message(message_)
    {
    }

    ExtractErrorKind kind = ExtractErrorKind::ArchiveDamaged;
    std::uint32_t code = 0;      // HRESULT, Win32 error or 7-Zip exit code, by kind
    CString message;
    CString filePath;            // SystemError only
    std::uint64_t size = 0;      // the total unpacked size when the disk is full
};

// The registered "TaskbarButtonCreated" message, registered during static construction.
extern const UINT g_taskbarButtonCreatedMessage;
