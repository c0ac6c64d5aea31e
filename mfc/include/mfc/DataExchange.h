#pragma once
// Dialog data exchange: DoDataExchange lists the controls once, and UpdateData runs it in
// either direction.
#include <mfc/AfxString.h>

#include <windows.h>

class CDialog;
class CWnd;

class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) noexcept
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {
    }

    // The control's window; throws std::invalid_argument when the dialog has no such control.
    HWND PrepareCtrl(int controlId) const;

    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CDialog* m_pDlgWnd;
};

// The control's text to the string (save) or the string to the control.
void DDX_Text(CDataExchange* exchange, int controlId, CString& value);

// Binds the control view to the dialog's control; the view does not own the window.
void DDX_Control(CDataExchange* exchange, int controlId, CWnd& control);
