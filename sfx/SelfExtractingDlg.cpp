#include "SelfExtractingDlg.h"

#include "EnterPasswordDlg.h"
#include "ExtractFailedBox.h"
#include "ExtractFolder.h"
#include "ProgressTitle.h"
#include "SetupCommandLine.h"
#include "WindowIcons.h"
#include "res/ResourceIds.h"

#include <setup/stdafx.h>

#include <jvtlib/localization/IStringResources.h>
#include <jvtlib/sys/WindowsVersion.h>
#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/text/StringUtils.h>
#include <jvtlib/ui/Dpi.h>
#include <jvtlib/ui/LinkMarkup.h>
#include <jvtlib/ui/SystemFunctions.h>

#include <mfc/DataExchange.h>
#include <mfc/WinApp.h>

#include <commctrl.h>

#include <boost/throw_exception.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <system_error>

namespace
{

constexpr wchar_t kDialogClassName[] = L"" SFX_DIALOG_CLASS_NAME;
// The class brush is this value itself, not a colour index plus 1: the dialog paints its
// own background.
constexpr INT_PTR kClassBackgroundBrush = 15;
constexpr int kLargeIconSize = 48;            // pixels at 96 DPI
constexpr int kIconToTextGap = 9;             // horizontal dialog units
constexpr int kPercentDivisor = 10;           // per mille to percent

// Every constructor registers the class; a second registration fails harmlessly.
void RegisterDialogClass()
{
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = ::DefDlgProcW;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = module;
    windowClass.hIcon = ::LoadIconW(module, MAKEINTRESOURCEW(IDI_SETUP));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(kClassBackgroundBrush);
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kDialogClassName;
    ::RegisterClassW(&windowClass);
}

void LogFailure(const std::wstring& message)
{
    BOOST_LOG_SEV(CommonSetupLogger::get(), jvtlib::Severity::Error) << message;
}

// The exception being handled, worded like every failure the user sees, in an error box
// through the hook. Call inside a catch block. No part of it is link markup.
void ShowCurrentException()
{
    AfxMessageBox(jvtlib::EscapeLinkMarkup(jvtlib::FormatExceptionMessage(0)), MB_ICONERROR);
}

// WM_SETUP_FINISHED: wParam the installer's exit code, lParam a SetupRunStatus.
template <auto Handler>
bool SetupFinished(CWnd& dialog, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = (static_cast<crack::HandlerClass<Handler>&>(dialog).*Handler)(static_cast<DWORD>(wParam),
                                                                          static_cast<SetupRunStatus>(lParam));
    return true;
}

RECT GetClientRectOf(const CWnd& dialog, HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

} // namespace

template <LRESULT (CSelfExtractingDlg::*Handler)(WPARAM, LPARAM), const wchar_t* What>
bool CSelfExtractingDlg::Question(CWnd& dialog, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    auto& self = static_cast<CSelfExtractingDlg&>(dialog);
    try
    {
        result = (self.*Handler)(wParam, lParam);
    }
    catch (const std::exception&)
    {
        self.m_runFailed = true;
        result = FailureReply(LogShowingFailed(What));
    }
    return true;
}

const MessageMapEntry CSelfExtractingDlg::kMessageEntries[] = {
    MessageEntry(WM_WINDOWPOSCHANGED, &crack::WindowPosChanged<&CSelfExtractingDlg::OnWindowPosChanged>),
    MessageEntry(WM_START_EXTRACT, &crack::Message<&CSelfExtractingDlg::OnStartExtraction>),
    MessageEntry(WM_SETUP_STARTED, &crack::Message<&CSelfExtractingDlg::OnHideWindow>),
    MessageEntry(WM_SETUP_FINISHED, &SetupFinished<&CSelfExtractingDlg::OnSetupFinished>),
    MessageEntry(WM_EXTRACT_DONE, &crack::Message<&CSelfExtractingDlg::OnStartSetup>),
    MessageEntry(WM_EXTRACT_CANCELLED, &crack::Message<&CSelfExtractingDlg::OnExtractionAborted>),
    MessageEntry(WM_EXTRACT_FAILED, &crack::Message<&CSelfExtractingDlg::OnExtractionEnded>),
    MessageEntry(WM_EXTRACT_ERROR, &crack::Message<&CSelfExtractingDlg::OnExtractionError>),
    MessageEntry(WM_EXTRACT_PROGRESS, &crack::Message<&CSelfExtractingDlg::OnExtractProgress>),
    MessageEntry(WM_ASK_OVERWRITE, &Question<&CSelfExtractingDlg::OnAskOverwrite, kOverwriteQuestion>),
    MessageEntry(WM_EXTRACT_CLEANUP, &crack::Message<&CSelfExtractingDlg::OnDeletingTempFiles>),
    MessageEntry(WM_ASK_PASSWORD, &Question<&CSelfExtractingDlg::OnAskPassword, kPasswordDialog>),
    RegisteredMessageEntry(&g_taskbarButtonCreatedMessage,
                           &crack::Message<&CSelfExtractingDlg::OnTaskbarButtonCreated>),
};

const MessageMap CSelfExtractingDlg::kMessageMap = {&jvtlib::CVistaDialog::kMessageMap, kMessageEntries,
                                                    std::size(kMessageEntries)};

CSelfExtractingDlg::CSelfExtractingDlg(CWnd* parent, const SfxSettings& settings,
                                       jvtlib::IStringResources* strings)
    : jvtlib::CVistaDialog(GetDialogTemplateId(settings), parent), m_settings(settings), m_strings(strings)
{
    RegisterDialogClass();
}

CSelfExtractingDlg::~CSelfExtractingDlg() = default;

UINT CSelfExtractingDlg::GetDialogTemplateId(const SfxSettings& settings) noexcept
{
    return settings.prettyWindow ? IDD_SELFEXTRACT_PRETTY : IDD_SELFEXTRACT_PLAIN;
}

INT_PTR CSelfExtractingDlg::DoModal()
{
    INT_PTR result = 0;
    if (m_settings.uiLevel > UiLevel::Minimal)
    {
        result = jvtlib::CVistaDialog::DoModal();  // the first show posts the start message
    }
    else if (Create(GetTemplateId(), m_pParentWnd))
    {
        // The templates lack WS_VISIBLE, and the loop runs without MLF_SHOWONIDLE: the window
        // is never shown.
        PostStartOnce();
        result = RunModalLoop(0);
        DestroyWindow();
    }

    switch (GetModalEnd())
    {
    case ModalEnd::NotCreated:
        ReportNoWindow();
        break;
    case ModalEnd::Running:
    case ModalEnd::Quit:
    case ModalEnd::Destroyed:
        AbandonRun();
        break;
    case ModalEnd::EndDialog:
        break;
    }
    if (m_runFailed)
        m_exitCode = exit_code::kExtractFailed;
    return result;
}

void CSelfExtractingDlg::DoDataExchange(CDataExchange* exchange)
{
    jvtlib::CVistaDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_PROGRESS_BAR, m_progressBar);
    if (IsPrettyTemplate())
        DDX_Control(exchange, IDC_LARGE_ICON, m_iconControl);
}

void CSelfExtractingDlg::ReportNoWindow()
{
    LogFailure(L"The progress window could not be shown: " + DescribeModalEnd(*this));
    // Nothing ran: a script must not read the run as a success.
    m_exitCode = exit_code::kExtractFailed;
    ShowRunFailed();
}

void CSelfExtractingDlg::AbandonRun()
{
    LogFailure(L"The progress window ended before its run: " + DescribeModalEnd(*this));
    // Nothing reaches the window any more. The extraction thread stops at its next callback
    // and deletes an installation's folder itself; the setup thread ends once its installer
    // has, and deletes the folder then. The folder also goes when the extraction had already
    // finished, with nothing handed over yet.
    m_extractThread.Stop(true);
    m_setupThread.Stop(true);
    if (!m_settings.extractOnly)
        DeleteExtractionFolder(m_settings.extractFolder);
    m_exitCode = exit_code::kExtractFailed;
    // After WM_QUIT the hook shows nothing any more (RunModal): its log is all that remains
    // of the box.
    ShowRunFailed();
}

void CSelfExtractingDlg::FailRunWithoutAnswer()
{
    m_runFailed = true;
    // Before the box: under it the extraction would go on, and could ask another question.
    m_extractThread.Stop(false);
    CButton(GetDlgItem(IDCANCEL)).EnableWindow(FALSE);
    ShowRunFailed();
}

void CSelfExtractingDlg::ShowRunFailed()
{
    if (m_runFailedShown)
        return;
    m_runFailedShown = true;
    ShowExtractFailedBox(*m_strings);
}

bool CSelfExtractingDlg::IsWorkerRunning() const noexcept
{
    return m_extractThread.IsRunning() || m_setupThread.IsRunning();
}

BOOL CSelfExtractingDlg::OnInitDialog()
{
    jvtlib::CVistaDialog::OnInitDialog();
    // An elevated window still receives the shell's message.
    jvtlib::CallChangeWindowMessageFilterEx(m_hWnd, g_taskbarButtonCreatedMessage, jvtlib::kMessageFilterAllow,
                                            nullptr);
    const double scale = jvtlib::GetWindowScale(m_hWnd);

    SetWindowIcons(*this, IDI_SETUP);

    SetDlgItemText(IDCANCEL, GetText(L"Cancel"));
    SetDlgItemText(IDC_STATUS_TEXT, GetText(L"SfxProgressText"));
    SetWindowText(FormatProgressTitle(GetText(L"SfxProgressTitle"), 0));

    if (IsPrettyTemplate())
        InitPrettyWindow(scale);

    m_progressBar.SetRange(0, kProgressRange);
    return TRUE;  // the focus goes to the Cancel button
}

void CSelfExtractingDlg::InitPrettyWindow(double scale)
{
    LOGFONTW logFont{};
    if (::GetObjectW(GetFont(), sizeof(logFont), &logFont) != 0)
    {
        logFont.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&logFont);
    }
    const CStatic productLine(GetDlgItem(IDC_PRODUCT_NAME));
    productLine.SetFont(m_boldFont, TRUE);
    productLine.SetWindowText(m_settings.productName);

    const int side = static_cast<int>(std::lround(kLargeIconSize * scale));
    m_largeIcon.Load(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SETUP), side, side);
    m_iconControl.SetIcon(m_largeIcon.Get());

    // The icon static took the icon's size: the texts and the bar start right of it.
    RECT gap = {0, 0, kIconToTextGap, 1};
    MapDialogRect(&gap);
    const LONG left = GetClientRectOf(*this, m_iconControl).right + gap.right;
    for (const int id : {IDC_STATUS_TEXT, IDC_PRODUCT_NAME, IDC_PROGRESS_BAR})
    {
        const CWnd control(GetDlgItem(id));
        RECT rect = GetClientRectOf(*this, control);
        rect.left = left;
        control.MoveWindow(rect, TRUE);
    }
}

void CSelfExtractingDlg::OnWindowPosChanged(WINDOWPOS* position)
{
    if (!m_startPosted && (position->flags & SWP_SHOWWINDOW) != 0)
        PostStartOnce();
}

void CSelfExtractingDlg::PostStartOnce()
{
    if (m_startPosted)
        return;
    m_startPosted = true;
    PostMessage(WM_START_EXTRACT);
}

void CSelfExtractingDlg::SetProgress(int position)
{
    m_progressBar.SetPos(position);
    SetWindowText(FormatProgressTitle(GetText(L"SfxProgressTitle"), position / kPercentDivisor));
    if (m_taskbar)
        m_taskbar->SetProgressValue(m_hWnd, static_cast<ULONGLONG>(position), kProgressRange);
}

void CSelfExtractingDlg::SetProgressState(int state)
{
    if (jvtlib::GetOsVersion() >= jvtlib::kWindowsVistaVersion)
        m_progressBar.SetState(state);
    if (m_taskbar)
    {
        const TBPFLAG flag = state == PBST_ERROR ? TBPF_ERROR : state == PBST_PAUSED ? TBPF_PAUSED : TBPF_NORMAL;
        m_taskbar->SetProgressState(m_hWnd, flag);
    }
}

LRESULT CSelfExtractingDlg::OnStartExtraction(WPARAM, LPARAM)
{
    if (m_settings.askForTargetFolder)
    {
        switch (BrowseExtractFolder(m_settings.extractFolder))
        {
        case FolderChoice::Cancelled:
            EndDialog(IDCANCEL);  // the exit code stays 0
            return 0;
        case FolderChoice::Failed:
            ShowRunFailed();
            EndRun(exit_code::kExtractFailed, IDCANCEL);
            return 0;
        case FolderChoice::Chosen:
            break;
        }
    }
    m_extractParams.notifyWindow = m_hWnd;
    m_extractParams.archivePath = m_settings.archivePath;
    m_extractParams.extractFolder = m_settings.extractFolder;
    m_extractParams.deleteOnFailure = !m_settings.extractOnly;
    StartExtraction();
    return 0;
}

void CSelfExtractingDlg::StartExtraction()
{
    // Without a thread no end message would ever come and the run would never end.
    if (!m_extractThread.StartExtract(m_extractParams))
        EndRun(exit_code::kExtractFailed, IDCANCEL);
}

LRESULT CSelfExtractingDlg::OnExtractProgress(WPARAM, LPARAM perMille)
{
    // The worker goes on at once; drawing never holds up the extraction.
    ::ReplyMessage(0);
    // A hidden window has nothing to draw, and under Wine each title change costs as much as
    // decoding: a silent run would pay for it on every per-mille step.
    if (::IsWindowVisible(m_hWnd))
        SetProgress(static_cast<int>(perMille));
    return 0;
}

LRESULT CSelfExtractingDlg::OnAskPassword(WPARAM buffer, LPARAM bufferSize)
{
    std::wstring password;
    const ModalAnswer answer = AskPassword(password);
    // The extraction fails with the reason, which its error box then shows.
    if (!answer.answered)
        return FailureReply(answer.failure);
    if (answer.result == IDOK && buffer != 0 && bufferSize > 0)
    {
        // A longer password is cut to the buffer, terminator included.
        const std::size_t length = std::min(password.size(), static_cast<std::size_t>(bufferSize) - 1);
        auto* target = reinterpret_cast<wchar_t*>(buffer);
        std::copy_n(password.begin(), length, target);
        target[length] = L'\0';
    }
    return AnswerReply(static_cast<int>(answer.result));
}

ModalAnswer CSelfExtractingDlg::AskPassword(std::wstring& password)
{
    CEnterPasswordDlg dialog(this);
    const ModalAnswer answer = RunModal(dialog, kPasswordDialog);
    if (answer.answered && answer.result == IDOK)
        password = dialog.GetPassword();
    return answer;
}

LRESULT CSelfExtractingDlg::OnExtractionError(WPARAM error, LPARAM)
{
    if (m_settings.uiLevel == UiLevel::Silent)
        return 0;
    const auto& record = *reinterpret_cast<const ExtractError*>(error);
    if (!m_settings.extractOnly && record.kind == ExtractErrorKind::SystemError &&
        record.code == static_cast<std::uint32_t>(kExtractDiskFull))
    {
        m_retryRequested = AskChooseTempDir(record.size);
        // Without another folder the run ends here: the error box says why.
        if (m_retryRequested)
            return 0;
    }
    SetProgressState(PBST_ERROR);
    ShowExtractError(record);
    SetProgressState(PBST_NORMAL);
    SetProgress(0);
    return 0;
}

LRESULT CSelfExtractingDlg::OnDeletingTempFiles(WPARAM, LPARAM)
{
    SetDlgItemText(IDC_STATUS_TEXT, GetText(L"DeletingTempFiles"));
    return 0;
}

LRESULT CSelfExtractingDlg::OnExtractionEnded(WPARAM, LPARAM)
{
    m_extractThread.Wait();
    // A failure that is not 7-Zip's came without a record: it is worded here.
    ReportWorkerException(m_extractThread);
    if (!m_retryRequested || m_runFailed)
    {
        EndRun(exit_code::kExtractFailed, IDCANCEL);
        return 0;
    }
    m_retryRequested = false;
    SetProgressState(PBST_NORMAL);
    SetProgress(0);
    SetDlgItemText(IDC_STATUS_TEXT, GetText(L"SfxProgressText"));
    RetargetExtractDir(m_settings, m_extractParams.extractFolder);
    m_extractParams.extractFolder = m_settings.extractFolder;
    StartExtraction();
    return 0;
}

LRESULT CSelfExtractingDlg::OnExtractionAborted(WPARAM, LPARAM)
{
    EndRun(exit_code::kUserExit, IDCANCEL);
    return 0;
}

LRESULT CSelfExtractingDlg::OnStartSetup(WPARAM, LPARAM)
{
    m_extractThread.Wait();
    if (m_runFailed)
    {
        // The extraction finished before it saw the stop: nothing is handed over.
        if (!m_settings.extractOnly)
            DeleteExtractionFolder(m_settings.extractFolder);
        EndRun(exit_code::kExtractFailed, IDCANCEL);
        return 0;
    }
    SetProgress(kProgressRange);
    if (m_settings.extractOnly)
    {
        // A silent extraction runs from a script: a box there would wait for nobody.
        if (m_settings.uiLevel != UiLevel::Silent)
            ShowExtractSuccess();
        EndDialog(IDOK);  // the exit code stays 0
        return 0;
    }
    SetDlgItemText(IDC_STATUS_TEXT, GetText(L"StartSetup"));
    CButton(GetDlgItem(IDCANCEL)).EnableWindow(FALSE);
    StartSetup();
    return 0;
}

void CSelfExtractingDlg::StartSetup()
{
    // Without a thread no WM_SETUP_FINISHED would come and the run would never end: a
    // failure here ends it as a failed launch, says why, and leaves nothing of the run behind.
    try
    {
        const SetupThreadParams params = BuildSetupThreadParams(m_hWnd, m_settings);
        if (StartSetupThread(params))
            return;
        const DWORD error = ::GetLastError();
        BOOST_THROW_EXCEPTION(
            std::system_error(static_cast<int>(error), std::system_category(), "The setup could not be started"));
    }
    catch (...)
    {
        ShowCurrentException();
    }
    DeleteExtractionFolder(m_settings.extractFolder);
    EndRun(exit_code::kLaunchFailed, IDOK);
}

LRESULT CSelfExtractingDlg::OnHideWindow(WPARAM, LPARAM)
{
    ShowWindow(SW_HIDE);
    return 0;
}

bool CSelfExtractingDlg::StartSetupThread(const SetupThreadParams& params)
{
    return m_setupThread.StartWithParams(params);
}

LRESULT CSelfExtractingDlg::OnSetupFinished(DWORD exitCode, SetupRunStatus status)
{
    m_setupThread.Wait();
    switch (status)
    {
    case SetupRunStatus::Ran:
        m_exitCode = static_cast<int>(exitCode);
        break;
    case SetupRunStatus::Cancelled:
        m_exitCode = exit_code::kUserExit;
        break;
    case SetupRunStatus::Failed:
    default:
        ReportWorkerException(m_setupThread);
        m_exitCode = exit_code::kLaunchFailed;
        break;
    }
    EndDialog(IDOK);
    return 0;
}

void CSelfExtractingDlg::ReportWorkerException(const jvtlib::CMfcWorkerThread& worker)
{
    const std::exception_ptr failure = worker.GetException();
    if (!failure)
        return;
    try
    {
        std::rethrow_exception(failure);
    }
    catch (...)
    {
        ShowCurrentException();
    }
}

LRESULT CSelfExtractingDlg::OnTaskbarButtonCreated(WPARAM, LPARAM)
{
    // Sent again after an Explorer restart: start afresh each time.
    if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                     reinterpret_cast<void**>(m_taskbar.put())))
        && FAILED(m_taskbar->HrInit()))
        m_taskbar.reset();
    return 0;
}

void CSelfExtractingDlg::OnCancel()
{
    int answer = kNoAnswer;
    try
    {
        answer = AfxMessageBox(GetText(L"VerifyCancel"), MB_YESNO | MB_ICONQUESTION);
    }
    catch (const std::exception&)
    {
        LogShowingFailed(kCancelQuestion);
    }
    if (answer == kNoAnswer)
    {
        // Logged, by the hook or above. Nobody decided: the run is not cancelled, it fails.
        FailRunWithoutAnswer();
        return;
    }
    // Below UiLevel::Normal the hook skips the question, which answers 0: the run goes on.
    if (answer != IDYES)
        return;
    m_extractThread.Stop(false);
    CButton(GetDlgItem(IDCANCEL)).EnableWindow(FALSE);
}

void CSelfExtractingDlg::EndRun(int exitCode, int dialogResult)
{
    m_exitCode = exitCode;
    EndDialog(dialogResult);
}

CString CSelfExtractingDlg::GetText(const wchar_t* key) const
{
    return m_strings->GetResString(key);
}

bool CSelfExtractingDlg::IsPrettyTemplate() const noexcept
{
    return GetTemplateId() == IDD_SELFEXTRACT_PRETTY;
}
