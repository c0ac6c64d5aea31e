#include <mfc/DataExchange.h>
#include <mfc/Dialog.h>
#include <mfc/OccManager.h>
#include <mfc/WinApp.h>

#include <exception>
#include <iterator>
#include <string>

namespace
{

// The framework centres a dialog that WM_INITDIALOG left hidden and in place, when it has no
// owner or a disabled one (the owner of a modal dialog): on the owner when it is shown, else
// on the work area of the window's monitor, and always inside that work area.
void CenterInitialisedDialog(HWND window, const RECT& rectBefore)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    if (rect.left != rectBefore.left || rect.top != rectBefore.top)
        return;
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    if ((style & (WS_VISIBLE | WS_CHILD)) != 0)
        return;
    HWND owner = ::GetWindow(window, GW_OWNER);
    if (owner != nullptr && ::IsWindowEnabled(owner))
        return;

    CWnd(window).CenterWindow();
}

// The results of these messages are the dialog procedure's return value, not DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) noexcept
{
    switch (message)
    {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return false;
    }
}

} // namespace

const MessageMapEntry CDialog::kMessageEntries[] = {
    CommandEntry(IDOK, BN_CLICKED, &crack::Command<&CDialog::OnOK>),
    CommandEntry(IDCANCEL, BN_CLICKED, &crack::Command<&CDialog::OnCancel>),
};

const MessageMap CDialog::kMessageMap = {&CWnd::kMessageMap, kMessageEntries, std::size(kMessageEntries)};

CDialog::CDialog(UINT templateId, CWnd* parent) noexcept : m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::~CDialog()
{
    if (m_hWnd != nullptr)
    {
        // Nothing may reach this half-destroyed object while the window goes.
        ::SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
        HWND window = m_hWnd;
        m_hWnd = nullptr;
        ::DestroyWindow(window);
    }
}

BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) noexcept
{
    m_indirectTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

BOOL CDialog::CreateFromTemplate(HWND parent)
{
    m_modalEnd = ModalEnd::NotCreated;
    m_createError = 0;
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    const DLGTEMPLATE* source = m_indirectTemplate;
    if (source == nullptr)
    {
        HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(m_templateId), RT_DIALOG);
        HGLOBAL loaded = resource != nullptr ? ::LoadResource(module, resource) : nullptr;
        source = loaded != nullptr ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
        if (source == nullptr)
        {
            m_createError = ::GetLastError();  // of the call that failed: the later ones were skipped
            return FALSE;
        }
    }

    // The manager may hand back a changed copy (another font); it frees that copy itself.
    _AFX_OCC_DIALOG_INFO info;
    COccManager* manager = AfxGetOccManager();
    const DLGTEMPLATE* used = manager != nullptr ? manager->PreCreateDialog(&info, source) : source;
    HWND window = ::CreateDialogIndirectParamW(module, used, parent, &CDialog::DialogProc,
                                               reinterpret_cast<LPARAM>(this));
    const DWORD createError = window == nullptr ? ::GetLastError() : 0;
    if (manager != nullptr)
        manager->PostCreateDialog(&info);
    if (window == nullptr)
    {
        m_createError = createError;
        return FALSE;
    }
    m_modalEnd = ModalEnd::Running;
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    m_endRequested = false;
    m_modalResult = -1;
    HWND parent = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (parent != nullptr)
        parent = ::GetAncestor(parent, GA_ROOT);
    // The owner is disabled before the window exists, as the dialog manager's own modal
    // run does, so nothing reaches it while the dialog is up.
    const bool disableParent = parent != nullptr && ::IsWindowEnabled(parent);
    if (disableParent)
        ::EnableWindow(parent, FALSE);
    // Ends the run on every way out: a creation or a loop that throws would otherwise leave
    // the owner disabled for the rest of the program.
    struct ModalRun
    {
        CDialog& dialog;
        HWND owner;
        bool ownerDisabled;
        ~ModalRun() { dialog.EndModalRun(owner, ownerDisabled); }
    } const run{*this, parent, disableParent};

    if (!CreateFromTemplate(parent))
        return -1;
    return RunModalLoop(MLF_SHOWONIDLE);
}

void CDialog::EndModalRun(HWND owner, bool ownerDisabled) noexcept
{
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // Before the window goes: only an enabled owner is activated in its place.
    if (ownerDisabled)
        ::EnableWindow(owner, TRUE);
    if (owner != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    DestroyWindow();
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    m_indirectTemplate = nullptr;
    m_pParentWnd = parent;
    m_endRequested = false;
    m_modalResult = -1;
    return CreateFromTemplate(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
}

int CDialog::RunModalLoop(DWORD flags)
{
    m_inModalLoop = true;
    m_modalEnd = ModalEnd::Running;
    bool showPending = (flags & MLF_SHOWONIDLE) != 0;
    bool quit = false;
    MSG message;
    // A window destroyed under the loop ends it too, with the result set so far.
    while (!m_endRequested && m_hWnd != nullptr)
    {
        if (showPending && !::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
        {
            ShowWindow(SW_SHOWNORMAL);
            showPending = false;
        }
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
        {
            // WM_QUIT belongs to the outer loop.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            quit = true;
            break;
        }
        // GetMessageW fails only for a filter window that is none; no filter is passed.
        if (got == -1)
            break;
        if (m_hWnd == nullptr || !PreTranslateMessage(&message))
        {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    m_inModalLoop = false;
    // An EndDialog from a message sent while GetMessageW waited still gives its result.
    m_modalEnd = m_endRequested ? ModalEnd::EndDialog : quit ? ModalEnd::Quit : ModalEnd::Destroyed;
    return m_modalResult;
}

void CDialog::EndDialog(int result)
{
    // The window's destruction has ended the loop already, or will: an EndDialog after it
    // (from the handler that destroyed it, say) must not turn that into an answer.
    if (m_hWnd == nullptr)
        return;
    m_modalResult = result;
    m_endRequested = true;
    // EndDialog may run inside a message sent from another thread, which GetMessageW
    // handles without returning: wake the loop so that it sees the request.
    if (m_inModalLoop)
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    return ::IsDialogMessageW(m_hWnd, message);
}

LRESULT CDialog::Default()
{
    // DefDlgProcW calls the dialog procedure first; that one call is passed over, so the
    // dialog manager's own processing runs and its result comes back here.
    const MSG& message = GetCurrentMessage();
    m_passToDialogManager = true;
    const LRESULT result = ::DefDlgProcW(m_hWnd, message.message, message.wParam, message.lParam);
    m_passToDialogManager = false;
    return result;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange* /*exchange*/) {}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        return dialog->HandleInitDialog(window);
    }

    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr)
        return FALSE;  // before WM_INITDIALOG (WM_SETFONT) or after the object let go
    if (dialog->m_passToDialogManager)
    {
        dialog->m_passToDialogManager = false;
        return FALSE;
    }
    if (message == WM_NCDESTROY)
    {
        ::SetWindowLongPtrW(window, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
        // The window may go inside a message sent from another thread, which GetMessageW
        // handles without returning: wake the loop so that it sees the window gone.
        if (dialog->m_inModalLoop)
            ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
        return FALSE;
    }

    LRESULT result = 0;
    if (!dialog->Dispatch(message, wParam, lParam, result))
        return FALSE;
    // The handler may have ended and destroyed the window (and the object): use neither.
    if (ReturnsResultDirectly(message))
        return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CDialog::HandleInitDialog(HWND window)
{
    m_hWnd = window;
    RECT rectBefore{};
    ::GetWindowRect(window, &rectBefore);
    const bool hiddenBefore = (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) == 0;

    INT_PTR result = TRUE;
    try
    {
        result = OnInitDialog();
    }
    catch (...)
    {
        ReportHandlerFailure();
    }
    if (hiddenBefore && ::IsWindow(window))
        CenterInitialisedDialog(window, rectBefore);
    return result;
}
