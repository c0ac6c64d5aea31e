/*
 * Connects the password edit with m_password, so the entered text can be read after the dialog
 * closes.
 */
#include "EnterPasswordDlg.h"

#include "res/ResourceIds.h"

#include <mfc/DataExchange.h>

CEnterPasswordDlg::CEnterPasswordDlg(CWnd* owner) noexcept : CDialog(IDD_ENTER_PASSWORD, owner) {}

void CEnterPasswordDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_PASSWORD, m_password);
}
