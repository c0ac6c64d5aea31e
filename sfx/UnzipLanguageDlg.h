#pragma once
// Asks which of the package's languages to install in. Shows the native names of the offered
// cultures, the current culture preselected; OK stores the chosen culture and ends with IDOK,
// Cancel, Esc and the close box end with IDCANCEL.
#include "CultureMatching.h"

#include <jvtlib/localization/IStringResources.h>
#include <jvtlib/ui/VistaDialog.h>

#include <mfc/AfxString.h>
#include <mfc/Controls.h>

class CUnzipLanguageDlg : public jvtlib::CVistaDialog
{
public:
    // The string table is not owned and must outlive the dialog.
    CUnzipLanguageDlg(CWnd* parent, CultureNativeNames nativeNames, CString currentCulture,
                      jvtlib::IStringResources* strings);
    ~CUnzipLanguageDlg() override;

    // The current culture until OK; then the culture of the chosen line.
    CString GetSelectedCulture() const { return m_selectedCulture; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* exchange) override;

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

private:
    static const MessageMapEntry kMessageEntries[];

    void SelectCurrentCulture();

    jvtlib::IStringResources* m_strings;
    CComboBox m_languageList;
    CultureNativeNames m_nativeNames;
    CString m_selectedCulture;
};
