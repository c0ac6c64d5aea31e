#pragma once
// A dialog from a template in the program's resources or in memory, run modally (DoModal)
// or created modeless (Create) and run by its own modal loop (RunModalLoop). Both paths
// create the window modeless, so that the loop is ours and PreTranslateMessage sees every
// message first; the control-container manager may replace the template before the window
// is created (OccManager.h). One dialog procedure serves every dialog: it keeps `this`
// from WM_INITDIALOG to WM_NCDESTROY and dispatches through the class's message map
// (MessageMap.h). The object owns its window while it exists; the destructor destroys a
// window that is still there.
#include <mfc/MessageMap.h>
#include <mfc/Wnd.h>

#include <windows.h>

class CDataExchange;

// RunModalLoop flags.
constexpr DWORD MLF_SHOWONIDLE = 0x0004;  // show the window once the queue is empty

// How a dialog's last DoModal or RunModalLoop ended, or that DoModal or Create could not
// create its window. Only EndDialog is a result that someone gave; the others are why DoModal
// and RunModalLoop return -1.
enum class ModalEnd
{
    EndDialog,   // EndDialog while the window was there: a button, Esc, the close box or the program
    NotCreated,  // the window could not be created (GetCreateError says why)
    Running,     // the window was created and its loop has not ended (or an exception left it)
    Quit,        // WM_QUIT ended the loop; it was posted again for the outer loop
    Destroyed,   // the window went without EndDialog (destroyed from outside)
};

class CDialog : public CWnd
{
public:
    // For a template given later with InitModalIndirect.
    CDialog() noexcept = default;
    CDialog(UINT templateId, CWnd* parent = nullptr) noexcept;
    ~CDialog() override;

    // Makes DoModal use the in-memory template, which must outlive the window's creation.
    BOOL InitModalIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent = nullptr) noexcept;

    // The ordinary modal run: the owner (the parent's top-level window) is disabled while
    // the dialog runs, and enabled again however the run ends, an exception included. IDOK,
    // IDCANCEL or the value given to EndDialog; -1 when no EndDialog ended it (GetModalEnd
    // says why). The window is gone when it returns or throws.
    virtual INT_PTR DoModal();

    // Creates the window modeless from the template; it is shown only when the template
    // has WS_VISIBLE. Returns FALSE when it could not be created.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Dispatches messages until EndDialog; returns its result (-1 when WM_QUIT or the
    // window's destruction ended it). With flags 0 the window is never shown by the loop.
    int RunModalLoop(DWORD flags = 0);
    // Ends DoModal or RunModalLoop with the result; the window is hidden. Without a window
    // (it was destroyed) nothing is ended: the loop reports the window's destruction.
    void EndDialog(int result);

    // Fills the controls from the members (FALSE) or the members from the controls (TRUE).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Converts a rectangle in dialog units into pixels of this dialog.
    BOOL MapDialogRect(RECT* rect) const noexcept { return ::MapDialogRect(m_hWnd, rect); }
    // Sets the focus to the control and makes it the default push button when it is one.
    void GotoDlgCtrl(HWND control) const noexcept
    {
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    }
    void SetDefID(UINT id) const noexcept { SendMessage(DM_SETDEFID, id); }

    UINT GetTemplateId() const noexcept { return m_templateId; }

    ModalEnd GetModalEnd() const noexcept { return m_modalEnd; }
    // The system's error of the failed creation, taken right after the failing call; 0 when
    // the window was created.
    DWORD GetCreateError() const noexcept { return m_createError; }

    // IsDialogMessage for the dialog's keyboard interface (Tab, Enter, Esc).
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    // Exchanges the controls with UpdateData(FALSE), returns TRUE (focus to the first control).
    virtual BOOL OnInitDialog();
    // IDOK: UpdateData(TRUE), then EndDialog(IDOK).
    virtual void OnOK();
    // IDCANCEL (Cancel button, Esc, close box): EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* exchange);
    // The dialog manager's processing of the message being handled (DefDlgProcW).
    LRESULT Default() override;

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

    CWnd* m_pParentWnd = nullptr;

private:
    static const MessageMapEntry kMessageEntries[];

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleInitDialog(HWND window);
    // Creates the window from the resource or in-memory template, through the
    // control-container manager. FALSE when it could not be created (the modal end and the
    // creation's error are set then).
    BOOL CreateFromTemplate(HWND parent);
    // DoModal's end, however the run ended: hides the window, enables the owner again if
    // the run disabled it, and destroys the window.
    void EndModalRun(HWND owner, bool ownerDisabled) noexcept;

    UINT m_templateId = 0;
    const DLGTEMPLATE* m_indirectTemplate = nullptr;
    bool m_inModalLoop = false;
    bool m_endRequested = false;
    // The next call of the dialog procedure is the message that Default() hands back to
    // the dialog manager: it must not be dispatched again.
    bool m_passToDialogManager = false;
    int m_modalResult = -1;
    ModalEnd m_modalEnd = ModalEnd::NotCreated;
    DWORD m_createError = 0;
};
