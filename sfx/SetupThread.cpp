#include "SetupThread.h"

#include "ExtractFolder.h"
#include "FileExceptionToSystemError.h"
#include "InstIdReader.h"
#include "SetupValues.h"

#include <jvtlib/io/FileException.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/LaunchProcess.h>
#include <jvtlib/sys/ShellDispatch.h>

#include <mfc/AfxException.h>
#include <mfc/WinThread.h>

#include <objbase.h>

#include <boost/exception/enable_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <cwchar>
#include <exception>
#include <system_error>

namespace
{
// The installer's exit code when it cannot be read.
constexpr DWORD kUnknownExitCode = 0xFFFFFFFF;
// Time for the installer's last file handles to go before its folder is deleted.
constexpr DWORD kAfterInstallerDelayMs = 1000;

// COM for this thread: the Explorer hand-over uses shell automation.
class ComInitialization
{
public:
    ComInitialization() noexcept : m_result(::CoInitialize(nullptr)) {}
    ~ComInitialization()
    {
        if (SUCCEEDED(m_result))
            ::CoUninitialize();
    }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;

private:
    HRESULT m_result;
};

bool IsExe(const CString& path)
{
    return ::_wcsicmp(jvtlib::GetExtension(path).c_str(), L".exe") == 0;
}
} // namespace

CSetupThread::CSetupThread() = default;

CSetupThread::~CSetupThread()
{
    // The base would wait only after our members are gone; Run uses them.
    Stop(true);
}

bool CSetupThread::StartWithParams(const SetupThreadParams& params)
{
    if (IsRunning())
        return false;
    m_params = params;
    return Start(0, 0, nullptr);
}

UINT CSetupThread::Run()
{
    const ComInitialization com;
    RunProcessResult result;
    try
    {
        if (!m_params.valuesFilePath.empty())
            WriteSetupValues();
        result = RunProcess();
    }
    catch (CFileException* error)
    {
        // The framework's file exceptions are pointers: this one becomes a standard exception
        // that the dialog can word, and the rest of the failure goes as every other.
        const std::exception_ptr converted = FileExceptionToSystemError(*error);
        error->Delete();
        std::rethrow_exception(converted);
    }
    // After the installer or a refused start; Explorer may still need the files.
    FinishRun(result.exitCode, result.cancelled ? SetupRunStatus::Cancelled : SetupRunStatus::Ran,
              !result.notAwaited);
    return 0;
}

void CSetupThread::OnRunFailed() noexcept
{
    FinishRun(0, SetupRunStatus::Failed, true);
}

void CSetupThread::FinishRun(DWORD exitCode, SetupRunStatus status, bool deleteFolder) noexcept
{
    if (deleteFolder && !m_params.extractFolder.empty())
        DeleteExtractionFolder(m_params.extractFolder);
    if (m_params.notifyWindow != nullptr)
        ::PostMessageW(m_params.notifyWindow, WM_SETUP_FINISHED, static_cast<WPARAM>(exitCode),
                       static_cast<LPARAM>(status));
}

CSetupThread::RunProcessResult CSetupThread::RunProcess()
{
    RunProcessResult result;
    PROCESS_INFORMATION process = {};
    if (!IsExe(m_params.program))
    {
        jvtlib::ShellExecuteFromExplorer(m_params.program.c_str(),
                                         m_params.arguments.empty() ? nullptr : m_params.arguments.c_str(), nullptr,
                                         nullptr, SW_SHOWNORMAL, jvtlib::ShellExecuteFromExplorerFlags::None);
        result.notAwaited = true;
    }
    else if (!jvtlib::LaunchProcess(m_params.notifyWindow, m_params.program.c_str(), m_params.arguments.c_str(),
                                    &process, nullptr, m_params.showCommand, jvtlib::LaunchDefault))
    {
        const DWORD error = ::GetLastError();
        if (error == ERROR_CANCELLED)
        {
            result.cancelled = true;
            return result;
        }
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::system_error(static_cast<int>(error), std::system_category(),
                                                                         "ShellExecuteEx failed"))
                              << jvtlib::tag_errinfo_path(boost::filesystem::path(m_params.program)));
    }
    const jvtlib::UniqueHandle processHandle(process.hProcess);
    const jvtlib::UniqueHandle threadHandle(process.hThread);

    if (m_params.notifyWindow != nullptr)
        ::PostMessageW(m_params.notifyWindow, WM_SETUP_STARTED, 0, 0);

    // Null when the shell handed the file to a program that was already running.
    if (processHandle)
    {
        ::WaitForSingleObject(processHandle.get(), INFINITE);
        result.exitCode = kUnknownExitCode;
        ::GetExitCodeProcess(processHandle.get(), &result.exitCode);
        ::Sleep(kAfterInstallerDelayMs);
    }
    return result;
}

void CSetupThread::WriteSetupValues()
{
    InstIdPropertyMap values;
    // Whatever the reader found is used, even after a failure.
    ReadInstIdProperties(jvtlib::GetModulePath(nullptr).c_str(), values, InstIdSource::Auto, nullptr,
                         kInstIdDropEmptyValues);
    ReadPhCodeFromFileName(values);
    if (!values.empty())
        WriteSetupValuesFile(m_params.valuesFilePath, values);
}

void CSetupThread::ReadPhCodeFromFileName(InstIdPropertyMap& values)
{
    try
    {
        const CString name = jvtlib::RemoveExtension(jvtlib::GetFileName(jvtlib::GetModulePath(nullptr)));
        const CString code = FindPhCode(name);
        if (!code.empty())
            values[kPhCodeName] = code;
    }
    catch (const std::exception&)
    {
        // An identifier that cannot be read is simply not forwarded.
    }
}
