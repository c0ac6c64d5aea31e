#pragma once
// The progress window that drives one run after start-up: it starts the extraction thread,
// answers its questions, shows its progress in the window and on the taskbar button,
// handles cancel and failure, hands over to the setup thread and ends with the run's exit
// code. Everything happens in its message handlers on the UI thread; the workers reach it
// only through the messages of RunMessages.h.
//
// Owns its settings copy, the extraction parameters, both worker threads, the large icon,
// the taskbar list and the bold font. The string table is borrowed and must outlive it.
#include "ExtractThread.h"
#include "ModalAnswer.h"
#include "RunMessages.h"
#include "SetupThread.h"
#include "SfxSettings.h"

#include <jvtlib/sys/Handle.h>
#include <jvtlib/ui/IconHolder.h>
#include <jvtlib/ui/VistaDialog.h>

#include <mfc/Controls.h>
#include <mfc/Font.h>

#include <shobjidl.h>
#include <windows.h>

#include <cstdint>
#include <string>

namespace jvtlib
{
class IStringResources;
}

class CSelfExtractingDlg : public jvtlib::CVistaDialog
{
public:
    // The per-mille range of the progress bar and of the taskbar progress.
    static constexpr int kProgressRange = 1000;

    CSelfExtractingDlg(CWnd* parent, const SfxSettings& settings, jvtlib::IStringResources* strings);
    ~CSelfExtractingDlg() override;

    // Runs the whole run: the ordinary modal run above UiLevel::Minimal, otherwise a hidden
    // window in its own modal loop. IDOK or IDCANCEL from the ending EndDialog; 0 when the
    // hidden window, -1 when the shown one could not be created, -1 when WM_QUIT or the
    // window's destruction ended the loop. Without EndDialog the run ends with SFX_E_EXTRACT
    // after an error box, its workers stopped and waited for, an installation's folder
    // deleted. The run's result is GetExitCode().
    INT_PTR DoModal() override;

    // The process exit code of the run; 0 until a handler sets it.
    int GetExitCode() const noexcept { return m_exitCode; }

    // 102 (pretty: icon and product line) or 167 (plain).
    static UINT GetDialogTemplateId(const SfxSettings& settings) noexcept;

    // Position in per mille: the bar, the title's percentage and the taskbar button.
    void SetProgress(int position);
    // PBST_NORMAL, PBST_ERROR or PBST_PAUSED, on the bar and the taskbar button.
    void SetProgressState(int state);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // Asks "VerifyCancel"; Yes only asks the extraction thread to stop. The run ends when
    // the thread reports the cancel.
    void OnCancel() override;

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

    // The taskbar list while the window has a taskbar button; null otherwise.
    ITaskbarList3* GetTaskbarList() const noexcept { return m_taskbar.get(); }

    // Starts the setup thread with the hand-over's parameters; false (the thread's last error
    // set) when no thread could be started. Virtual so that a test can make the start fail.
    virtual bool StartSetupThread(const SetupThreadParams& params);
    // The folder picker: the chosen folder, empty after a cancel; throws when it could not
    // be shown. Virtual so that a test can make it fail.
    virtual CString ShowFolderPicker(const CString& initialFolder, const CString& title);
    // The password dialog: how it ended, and after OK the text entered. Virtual so that a
    // test can make reading the text fail.
    virtual ModalAnswer AskPassword(std::wstring& password);

    // True while the extraction or the setup thread runs.
    bool IsWorkerRunning() const noexcept;
    // True once the extraction thread was asked to stop since its last start.
    bool IsExtractionStopRequested() const { return m_extractThread.IsStopRequested(); }

private:
    static const MessageMapEntry kMessageEntries[];

    // The names of the questions, as the log gives them.
    static constexpr wchar_t kOverwriteQuestion[] = L"The overwrite question";
    static constexpr wchar_t kPasswordDialog[] = L"The password dialog";
    static constexpr wchar_t kCancelQuestion[] = L"The cancel question";
    static constexpr wchar_t kDiskFullQuestion[] = L"The disk-full question";
    static constexpr wchar_t kFolderPicker[] = L"The folder picker";

    // The entry of a question that the extraction thread sends and waits for. An exception
    // from the handler is no answer: the reply is its failure, logged under the question's
    // name, and the run fails (the framework would reply 0 and show a box of its own).
    template <LRESULT (CSelfExtractingDlg::*Handler)(WPARAM, LPARAM), const wchar_t* What>
    static bool Question(CWnd& dialog, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Message handlers, in the order of the run.
    void OnWindowPosChanged(WINDOWPOS* position);
    LRESULT OnStartExtraction(WPARAM, LPARAM);
    LRESULT OnExtractProgress(WPARAM, LPARAM perMille);
    LRESULT OnAskOverwrite(WPARAM, LPARAM existingPath);
    LRESULT OnAskPassword(WPARAM buffer, LPARAM bufferSize);
    LRESULT OnExtractionError(WPARAM error, LPARAM);
    LRESULT OnDeletingTempFiles(WPARAM, LPARAM);
    LRESULT OnExtractionEnded(WPARAM, LPARAM);
    LRESULT OnExtractionAborted(WPARAM, LPARAM);
    LRESULT OnStartSetup(WPARAM, LPARAM);
    LRESULT OnHideWindow(WPARAM, LPARAM);
    LRESULT OnSetupFinished(DWORD exitCode, SetupRunStatus status);
    LRESULT OnTaskbarButtonCreated(WPARAM, LPARAM);

    enum class FolderChoice
    {
        Chosen,
        Cancelled,
        Failed,  // the picker could not be shown; logged
    };

    // Questions and reports (SelfExtractingDlgQuestions.cpp). Without an answer (the box or
    // picker could not be shown, a WM_QUIT is pending) both give no folder, with the reason logged.
    bool AskChooseTempDir(std::uint64_t neededSize);
    FolderChoice BrowseExtractFolder(const CString& initialFolder);
    void ShowExtractError(const ExtractError& error);
    void ShowExtractSuccess();
    // The success box's link: Explorer shows the extraction folder with the top-level
    // extracted items selected. Reports its own failures; true, so the box opens nothing.
    bool OnSuccessLinkClicked(std::wstring& target, std::wstring& text);
    void OpenExtractFolder();

    // Helpers of the handlers.
    CString GetText(const wchar_t* key) const;
    bool IsPrettyTemplate() const noexcept;
    void PostStartOnce();
    // The window could not be created: the error box, and SFX_E_EXTRACT as the exit code.
    void ReportNoWindow();
    // The loop ended without EndDialog (WM_QUIT, or the window was destroyed): the workers
    // stop and are waited for, an installation's folder goes, the run fails with its box.
    void AbandonRun();
    // A question got no answer: the extraction stops, then the error box, and whatever ends
    // the run then, it ends with SFX_E_EXTRACT.
    void FailRunWithoutAnswer();
    // The error box of a run that fails without an error record; once per run, whatever
    // ends it after (a window destroyed under the cancel question ends the loop, too).
    void ShowRunFailed();
    void InitPrettyWindow(double scale);
    void StartExtraction();
    void StartSetup();
    // The exception that ended a worker's run, if any, in an error box.
    void ReportWorkerException(const jvtlib::CMfcWorkerThread& worker);
    void EndRun(int exitCode, int dialogResult);

    // Destroyed in reverse order: font, icon control, bar, taskbar, large icon, setup
    // thread, extraction thread (each waits for its thread), parameters, settings.
    SfxSettings m_settings;
    jvtlib::IStringResources* m_strings;
    int m_exitCode = 0;
    ExtractThreadParams m_extractParams;
    CExtractThread m_extractThread;
    CSetupThread m_setupThread;
    jvtlib::IconHolder m_largeIcon;
    jvtlib::ComPtr<ITaskbarList3> m_taskbar;
    CProgressCtrl m_progressBar;
    CStatic m_iconControl;
    CFont m_boldFont;
    bool m_startPosted = false;
    // Set by FailRunWithoutAnswer and a question whose handler threw: nothing is handed over,
    // and the run's exit code is SFX_E_EXTRACT whatever message ends it.
    bool m_runFailed = false;
    // ShowRunFailed's box was shown.
    bool m_runFailedShown = false;
    // The disk-full question chose another folder; read and cleared on WM_EXTRACT_FAILED.
    bool m_retryRequested = false;
};
