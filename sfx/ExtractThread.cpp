// 7-Zip's Common.h must precede <windows.h>.
#include <Common/Common.h>

#include "ExtractThread.h"

#include "ExtractCallback.h"
#include "ExtractFolder.h"
#include "ExtractionTimeArchive.h"
#include "ModalAnswer.h"

#include <mfc/WinThread.h>

#include <Common/MyException.h>
#include <Common/MyString.h>
#include <Common/Wildcard.h>
#include <Windows/FileName.h>
#include <7zip/UI/Common/ExitCode.h>
#include <7zip/UI/Common/Extract.h>
#include <7zip/UI/Common/LoadCodecs.h>

#include <shlobj.h>

#include <string>

namespace
{
// The archive appended to the launcher must start within this many bytes of the file.
constexpr UInt64 kMaxArchiveStartOffset = UInt64(4) << 20;

CString ToCString(const UString& text)
{
    return CString(text.Ptr(), text.Len());
}

CString AnsiToCString(const char* text)
{
    if (text == nullptr || *text == '\0')
        return CString();
    const int length = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return CString();
    CString result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, result.data(), length);
    result.resize(static_cast<std::size_t>(length) - 1);
    return result;
}

std::uint32_t AsCode(HRESULT result)
{
    return static_cast<std::uint32_t>(result);
}

// Only the 7z format is registered; an empty type list would search 8 MiB.
CObjectVector<COpenType> SevenZipTypeWithSearchLimit(const CCodecs& codecs)
{
    COpenType type;
    type.FormatIndex = codecs.FindFormatForArchiveType(UString(L"7z"));
    if (type.FormatIndex < 0)
        throw CSystemException(E_NOTIMPL);
    type.MaxStartOffset_Defined = true;
    type.MaxStartOffset = kMaxArchiveStartOffset;
    CObjectVector<COpenType> types;
    types.Add(type);
    return types;
}
} // namespace

CExtractThread::CExtractThread() = default;

CExtractThread::~CExtractThread()
{
    // The base would wait only after our members are gone; Run uses them.
    Stop(true);
}

bool CExtractThread::StartExtract(const ExtractThreadParams& params)
{
    if (IsRunning())
        return false;
    m_notifyWindow = params.notifyWindow;
    m_archivePath = params.archivePath;
    m_targetFolder = params.extractFolder;
    m_deleteOnFailure = params.deleteOnFailure;
    // A run reports only its own items.
    m_currentFile.clear();
    m_preparedItems.clear();
    return Start(0, 0, nullptr);
}

BOOL CExtractThread::PostNotify(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_notifyWindow == nullptr)
        return FALSE;
    return ::PostMessageW(m_notifyWindow, message, wParam, lParam);
}

LRESULT CExtractThread::SendNotify(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_notifyWindow == nullptr)
        return 0;
    return ::SendMessageW(m_notifyWindow, message, wParam, lParam);
}

HRESULT CExtractThread::Ask(UINT question, WPARAM wParam, LPARAM lParam, const wchar_t* what, int& answer) const
{
    if (IsStopRequested())
        return E_ABORT;
    const LRESULT reply = SendNotify(question, wParam, lParam);
    if (IsAnswerReply(reply))
    {
        answer = AnswerOfReply(reply);
        return S_OK;
    }
    // The dialog has logged why it could not ask.
    const HRESULT failure = FailureOfReply(reply);
    if (FAILED(failure))
        return failure;
    // SendMessageW's 0 for a window that is none or gone (the dialog's loop may end before the
    // extraction does), or a reply that says nothing.
    if (::IsWindow(m_notifyWindow) == FALSE)
    {
        LogNoAnswer(what, L"no window took it");
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    }
    LogNoAnswer(what, L"its window replied " + std::to_wstring(reply));
    return E_FAIL;
}

UINT CExtractThread::Run()
{
    ExtractError error;
    m_total = 0;
    try
    {
        Extract();
        PostNotify(WM_EXTRACT_DONE, 0, 0);
        return 0;
    }
    catch (const CSystemException& failure)
    {
        const HRESULT code = failure.ErrorCode;
        if (code == E_ABORT)
        {
            CleanupTarget();
            PostNotify(WM_EXTRACT_CANCELLED, 0, 0);
            return 0;
        }
        if (code == kExtractDataError || code == kExtractCrcError)
        {
            error = ExtractError(ExtractErrorKind::ArchiveDamaged, AsCode(code), CString());
        }
        else
        {
            error = ExtractError(ExtractErrorKind::SystemError, AsCode(code), CString());
            error.filePath = m_currentFile;
            error.size = code == kExtractDiskFull ? m_total.load() : 0;
        }
    }
    catch (const NExitCode::EEnum& exitCode)
    {
        error = ExtractError(ExtractErrorKind::OtherError, static_cast<std::uint32_t>(exitCode), CString());
    }
    catch (const UString& message)
    {
        error = ExtractError(ExtractErrorKind::OtherError, 0, ToCString(message));
    }
    catch (const AString& message)
    {
        error = ExtractError(ExtractErrorKind::OtherError, 0, AnsiToCString(message.Ptr()));
    }
    catch (const char* message)
    {
        error = ExtractError(ExtractErrorKind::OtherError, 0, AnsiToCString(message));
    }
    catch (int code)
    {
        error = ExtractError(ExtractErrorKind::OtherError, static_cast<std::uint32_t>(code), CString());
    }
    // Anything else (memory exhaustion, our own exceptions) is no failure of 7-Zip's: it goes
    // to the base, which keeps it for the dialog, and OnRunFailed ends the run.
    ReportFailure(error);
    return 0;
}

void CExtractThread::ReportFailure(ExtractError& error)
{
    // Sent: the record lives on this thread's stack, and the folder must stay while the
    // dialog shows the error (it may offer another folder for a retry).
    SendNotify(WM_EXTRACT_ERROR, reinterpret_cast<WPARAM>(&error), 0);
    CleanupTarget();
    PostNotify(WM_EXTRACT_FAILED, 0, 0);
}

void CExtractThread::OnRunFailed() noexcept
{
    CleanupTarget();
    PostNotify(WM_EXTRACT_FAILED, 0, 0);
}

void CExtractThread::CleanupTarget() noexcept
{
    if (!m_deleteOnFailure)
        return;
    PostNotify(WM_EXTRACT_CLEANUP, 0, 0);
    DeleteExtractionFolder(m_targetFolder);
}

void CExtractThread::Extract()
{
    const DWORD attributes = ::GetFileAttributesW(m_targetFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        const int created = ::SHCreateDirectoryExW(nullptr, m_targetFolder.c_str(), nullptr);
        if (created != ERROR_SUCCESS)
        {
            m_currentFile = m_targetFolder;
            // The Win32 code itself, not an HRESULT.
            throw CSystemException(static_cast<HRESULT>(created));
        }
    }

    CCodecs* const codecs = new CCodecs;
    const CMyComPtr<IUnknown> codecsReference(codecs);
    const HRESULT loaded = codecs->Load();
    if (loaded != S_OK)
        throw CSystemException(loaded);

    MyExtractCallback* const callback = new MyExtractCallback(*this);
    const CMyComPtr<IFolderArchiveExtractCallback> callbackReference(callback);
    MyOpenCallback openCallback;

    NWildcard::CCensor censor;
    censor.AddPreItem_Wildcard();
    censor.AddPathsToCensor(NWildcard::k_RelatPath);

    CExtractOptions options;
    options.PathMode = NExtract::NPathMode::kFullPaths;
    // Every existing file goes to AskOverwrite.
    options.OverwriteMode = NExtract::NOverwriteMode::kAsk;
    // The folder as it is: no "*" replaced, no archive name added.
    options.OutDirMode = NExtractOutDirMode::k_Direct;
    options.OutputDir = us2fs(UString(m_targetFolder.c_str()));
    NWindows::NFile::NName::NormalizeDirPathPrefix(options.OutputDir);
    options.TestMode = false;
    options.StdInMode = false;
    options.StdOutMode = false;

    const CObjectVector<COpenType> types = SevenZipTypeWithSearchLimit(*codecs);
    StampItemsWithExtractionTime(*codecs, types.Front().FormatIndex);
    const CIntVector excludedFormats;
    UStringVector archivePaths;
    archivePaths.Add(UString(m_archivePath.c_str()));
    UStringVector archivePathsFull;
    archivePathsFull.Add(UString(m_archivePath.c_str()));
    UString errorMessage;
    CDecompressStat statistics;

    const HRESULT result = ::Extract(codecs, types, excludedFormats, archivePaths, archivePathsFull,
                                     censor.Pairs.Front().Head, options, &openCallback, callback,
                                     callbackReference, nullptr, errorMessage, statistics);

    if (result != S_OK)
    {
        // Only a callback returns E_ABORT, for the user: a cancel is a cancel, whatever 7-Zip
        // reported before it (a folder it could not create, for instance).
        if (result == E_ABORT)
            throw CSystemException(E_ABORT);
        if (!callback->GetLastMessage().IsEmpty())
            throw callback->GetLastMessage();
        if (!errorMessage.IsEmpty())
            throw errorMessage;
        // The archive was not found within the search limit, or its headers are unreadable
        // (damaged, or encrypted): the file is not the archive it should be.
        if (callback->GetOpenResult() == S_FALSE)
            throw CSystemException(kExtractDataError);
        throw CSystemException(result);
    }
    if (!errorMessage.IsEmpty())
        throw errorMessage;
}
