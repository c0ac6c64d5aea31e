/*
 * Lets the user pick a culture by its native name from a combo box. OnInitDialog fills the box
 * from the culture-to-name map and preselects the current culture; OnOK turns the chosen text back
 * into a culture, so m_selectedCulture is both the input and the result. Lines are matched by text
 * and not by index, because the box sorts them in its own order.
 */
#include "UnzipLanguageDlg.h"

#include "WindowIcons.h"
#include "res/ResourceIds.h"

#include <mfc/DataExchange.h>

#include <iterator>
#include <utility>

const MessageMapEntry CUnzipLanguageDlg::kMessageEntries[] = {
    CommandEntry(IDOK, BN_CLICKED, &crack::Command<&CUnzipLanguageDlg::OnOK>),
};

const MessageMap CUnzipLanguageDlg::kMessageMap = {&jvtlib::CVistaDialog::kMessageMap, kMessageEntries,
                                                   std::size(kMessageEntries)};

CUnzipLanguageDlg::CUnzipLanguageDlg(CWnd* parent, CultureNativeNames nativeNames, CString currentCulture,
                                     jvtlib::IStringResources* strings)
    : jvtlib::CVistaDialog(IDD_LANGUAGE_SELECTION, parent)
    , m_strings(strings)
    , m_nativeNames(std::move(nativeNames))
    , m_selectedCulture(std::move(currentCulture))
{
}

CUnzipLanguageDlg::~CUnzipLanguageDlg() = default;

void CUnzipLanguageDlg::DoDataExchange(CDataExchange* exchange)
{
    jvtlib::CVistaDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LANGUAGE_LIST, m_languageList);
}

BOOL CUnzipLanguageDlg::OnInitDialog()
{
    // Must run first: the base call triggers DoDataExchange, which attaches m_languageList to its
    // control, and the list has no window to fill before that.
    jvtlib::CVistaDialog::OnInitDialog();

    SetWindowIcons(*this, IDI_SETUP);

    SetWindowText(m_strings->GetResString(L"LanguageSelectionTitle"));
    SetDlgItemText(IDC_LANGUAGE_PROMPT, m_strings->GetResString(L"LanguageSelection"));
    SetDlgItemText(IDOK, m_strings->GetResString(L"OK"));
    SetDlgItemText(IDCANCEL, m_strings->GetResString(L"Cancel"));

    // The list sorts the names itself.
    for (const auto& entry : m_nativeNames)
        m_languageList.AddString(entry.second);
    SelectCurrentCulture();

    // Moves the focus through the dialog manager, which also updates the default button; TRUE says
    // that the first argument is a window handle.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_languageList.GetSafeHwnd()), TRUE);
    return FALSE;  // the focus is set
}

void CUnzipLanguageDlg::SelectCurrentCulture()
{
    // The whole name must match: a culture the table does not know has an empty name, which
    // as a prefix would match any line.
    const auto current = m_nativeNames.find(m_selectedCulture);
    const CString nativeName = current != m_nativeNames.end() ? current->second : CString();
    const int found = m_languageList.FindStringExact(-1, nativeName);
    m_languageList.SetCurSel(found != CB_ERR ? found : 0);
}

void CUnzipLanguageDlg::OnOK()
{
    CString chosenName;
    m_languageList.GetWindowText(chosenName);
    m_selectedCulture = FindCultureByNativeName(m_nativeNames, chosenName);
    jvtlib::CVistaDialog::OnOK();
}
