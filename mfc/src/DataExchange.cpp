#include <mfc/DataExchange.h>
#include <mfc/Dialog.h>

#include <stdexcept>
#include <string>

HWND CDataExchange::PrepareCtrl(int controlId) const
{
    HWND control = m_pDlgWnd->GetDlgItem(controlId);
    if (control == nullptr)
        throw std::invalid_argument("The dialog has no control " + std::to_string(controlId) + ".");
    return control;
}

void DDX_Text(CDataExchange* exchange, int controlId, CString& value)
{
    const CWnd control(exchange->PrepareCtrl(controlId));
    if (exchange->m_bSaveAndValidate)
        control.GetWindowText(value);
    else
        control.SetWindowText(value);
}

void DDX_Control(CDataExchange* exchange, int controlId, CWnd& control)
{
    // Bound again at every exchange, so a view never keeps the handle of an earlier window.
    control.m_hWnd = exchange->PrepareCtrl(controlId);
}
