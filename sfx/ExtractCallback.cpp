#include "ExtractCallback.h"

#include "ExtractThread.h"
#include "SfxTypes.h"

#include <Common/MyException.h>

#include <new>
#include <system_error>
#include <vector>

namespace
{
// Room left on the disk beyond the unpacked size.
constexpr UInt64 kFreeSpaceReserve = 0x100000;
constexpr UInt64 kPerMille = 1000;
// Progress goes out once per whole percent: each message is a round trip to the UI thread,
// under Wine about as costly as decoding a few hundred KiB, and the window shows percents.
constexpr std::uint32_t kPerMillePerReport = 10;
constexpr wchar_t kBackslash = L'\\';

// 7-Zip declares its callbacks throw(): an exception that left one would end the program.
template <typename Body>
HRESULT Guarded(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (const CSystemException& error)
    {
        return error.ErrorCode;
    }
    catch (const std::system_error& error)
    {
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error.code().value()));
    }
    catch (...)
    {
        return E_FAIL;
    }
}

constexpr wchar_t kOverwriteQuestion[] = L"The overwrite question";
constexpr wchar_t kPasswordQuestion[] = L"The password question";

HRESULT OverwriteAnswerToArchiver(int reply, Int32* answer)
{
    switch (static_cast<OverwriteAnswer>(reply))
    {
    case OverwriteAnswer::Cancel:
        return E_ABORT;
    case OverwriteAnswer::Yes:
        *answer = NOverwriteAnswer::kYes;
        break;
    case OverwriteAnswer::YesToAll:
        *answer = NOverwriteAnswer::kYesToAll;
        break;
    case OverwriteAnswer::NoToAll:
        *answer = NOverwriteAnswer::kNoToAll;
        break;
    case OverwriteAnswer::No:
    default:
        *answer = NOverwriteAnswer::kNo;
        break;
    }
    return S_OK;
}
} // namespace

MyExtractCallback::MyExtractCallback(CExtractThread& thread) : m_thread(thread)
{
}

Z7_COM7F_IMF(MyExtractCallback::SetTotal(UInt64 total))
{
    m_thread.m_total = total;

    ULARGE_INTEGER available = {};
    if (!::GetDiskFreeSpaceExW(m_thread.m_targetFolder.c_str(), &available, nullptr, nullptr))
        return HRESULT_FROM_WIN32(::GetLastError());
    // Written so that a huge total cannot wrap around.
    if (total > available.QuadPart || available.QuadPart - total < kFreeSpaceReserve)
        return kExtractDiskFull;
    return m_thread.IsStopRequested() ? E_ABORT : S_OK;
}

Z7_COM7F_IMF(MyExtractCallback::SetCompleted(const UInt64* completed))
{
    const UInt64 total = m_thread.m_total;
    if (completed != nullptr && total != 0)
    {
        const auto perMille = static_cast<std::uint32_t>(*completed * kPerMille / total);
        const std::int64_t report = perMille / kPerMillePerReport;
        if (m_lastReport.exchange(report) != report)
            m_thread.SendNotify(WM_EXTRACT_PROGRESS, 0, static_cast<LPARAM>(perMille));
    }
    return m_thread.IsStopRequested() ? E_ABORT : S_OK;
}

Z7_COM7F_IMF(MyExtractCallback::AskOverwrite(const wchar_t* existName, const FILETIME* /*existTime*/,
                                             const UInt64* /*existSize*/, const wchar_t* /*newName*/,
                                             const FILETIME* /*newTime*/, const UInt64* /*newSize*/, Int32* answer))
{
    return Guarded([&] {
        int reply = 0;
        const HRESULT asked =
            m_thread.Ask(WM_ASK_OVERWRITE, 0, reinterpret_cast<LPARAM>(existName), kOverwriteQuestion, reply);
        // Without an answer nothing is overwritten: the extraction fails (or stops) with why.
        return FAILED(asked) ? asked : OverwriteAnswerToArchiver(reply, answer);
    });
}

Z7_COM7F_IMF(MyExtractCallback::PrepareOperation(const wchar_t* name, Int32 isFolder, Int32 /*askExtractMode*/,
                                                 const UInt64* /*position*/))
{
    return Guarded([&] {
        CString item = name != nullptr ? name : L"";
        m_thread.m_currentFile = item;
        if (isFolder != 0)
            item += kBackslash;
        m_thread.m_preparedItems.push_back(item);
        return S_OK;
    });
}

Z7_COM7F_IMF(MyExtractCallback::MessageError(const wchar_t* message))
{
    const HRESULT stored = Guarded([&] {
        m_lastMessage = message != nullptr ? message : L"";
        return S_OK;
    });
    // 7-Zip stops on this result.
    return stored == S_OK ? E_FAIL : stored;
}

Z7_COM7F_IMF(MyExtractCallback::SetOperationResult(Int32 operationResult, Int32 /*encrypted*/))
{
    using namespace NArchive::NExtract::NOperationResult;
    switch (operationResult)
    {
    case kOK:
        // The item's time was set by 7-Zip before it closed the file (ExtractionTimeArchive.h).
        return S_OK;
    case kUnsupportedMethod:
        return E_NOTIMPL;
    case kDataError:
    // Results that 7-Zip reports since 15.x for a damaged or cut archive.
    case kUnavailable:
    case kUnexpectedEnd:
    case kDataAfterEnd:
    case kIsNotArc:
    case kHeadersError:
    case kWrongPassword:
        return kExtractDataError;
    case kCRCError:
        return kExtractCrcError;
    default:
        return E_UNEXPECTED;
    }
}

HRESULT MyExtractCallback::BeforeOpen(const wchar_t* /*name*/, bool /*testMode*/)
{
    return S_OK;
}

HRESULT MyExtractCallback::OpenResult(const CCodecs* /*codecs*/, const CArchiveLink& /*archiveLink*/,
                                      const wchar_t* /*name*/, HRESULT result)
{
    // Kept so that Extract can tell an archive that could not be opened from other failures.
    if (result != S_OK)
        m_openResult = result;
    return result;
}

HRESULT MyExtractCallback::ThereAreNoFiles()
{
    return S_OK;
}

HRESULT MyExtractCallback::ExtractResult(HRESULT result)
{
    return result;
}

HRESULT MyExtractCallback::SetPassword(const UString& password)
{
    return Guarded([&] {
        m_password = password;
        return S_OK;
    });
}

Z7_COM7F_IMF(MyExtractCallback::CryptoGetTextPassword(BSTR* password))
{
    *password = nullptr;
    return Guarded([&] {
        // Asked once per extraction: a stored password, even a wrong one, is given again.
        if (m_password.IsEmpty())
        {
            std::vector<wchar_t> buffer(kPasswordBufferSize, L'\0');
            int reply = 0;
            const HRESULT asked = m_thread.Ask(WM_ASK_PASSWORD, reinterpret_cast<WPARAM>(buffer.data()),
                                               static_cast<LPARAM>(buffer.size()), kPasswordQuestion, reply);
            buffer.back() = L'\0';
            m_password = buffer.data();
            // A dialog that could not be shown fails the extraction; only a user cancels it.
            if (FAILED(asked))
                return asked;
            if (reply != IDOK)
                return E_ABORT;
        }
        *password = ::SysAllocString(m_password.Ptr());
        return *password != nullptr ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT MyOpenCallback::Open_CheckBreak()
{
    return S_OK;
}

HRESULT MyOpenCallback::Open_SetTotal(const UInt64* /*files*/, const UInt64* /*bytes*/)
{
    return S_OK;
}

HRESULT MyOpenCallback::Open_SetCompleted(const UInt64* /*files*/, const UInt64* /*bytes*/)
{
    return S_OK;
}

HRESULT MyOpenCallback::Open_Finished()
{
    return S_OK;
}

HRESULT MyOpenCallback::Open_CryptoGetTextPassword(BSTR* password)
{
    // No password: the header decoder gets an empty one.
    *password = nullptr;
    return S_OK;
}
