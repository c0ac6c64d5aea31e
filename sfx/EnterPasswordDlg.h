#pragma once
// Asks for the archive's password. OK stores the edit's text and ends with IDOK; Cancel and
// Esc end with IDCANCEL.
#include <mfc/AfxString.h>
#include <mfc/Dialog.h>

#include <string>

class CEnterPasswordDlg : public CDialog
{
public:
    explicit CEnterPasswordDlg(CWnd* owner) noexcept;

    // The text entered before OK.
    std::wstring GetPassword() const { return m_password; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;

private:
    CString m_password;
};
