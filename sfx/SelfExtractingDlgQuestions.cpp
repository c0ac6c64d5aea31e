// The questions the progress dialog asks during a run and the reports it shows.
#include "SelfExtractingDlg.h"

#include <jvtlib/io/Paths.h>
#include <jvtlib/io/SystemErrorText.h>
#include <jvtlib/localization/IStringResources.h>
#include <jvtlib/text/StringUtils.h>
#include <jvtlib/ui/FolderPicker.h>
#include <jvtlib/ui/LinkMarkup.h>

#include <mfc/WinApp.h>

namespace
{

const CString kParagraph = L"\n\n";

// The caption of the boxes shown without the hook: the application's name (the product).
const wchar_t* GetBoxCaption()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_pszAppName : nullptr;
}

} // namespace

LRESULT CSelfExtractingDlg::OnAskOverwrite(WPARAM, LPARAM existingPath)
{
    // Outside extract-only mode the existing file stays and the item is skipped.
    if (!m_settings.extractOnly)
        return static_cast<LRESULT>(OverwriteAnswer::No);
    if (m_settings.uiLevel == UiLevel::Silent)
        return static_cast<LRESULT>(m_settings.overwriteAnswer);

    // Shown directly: the hook would drop a question below UiLevel::Normal.
    SetProgressState(PBST_PAUSED);
    const CString text = jvtlib::GetSystemErrorText(ERROR_FILE_EXISTS) + kParagraph + L"\"" +
                         reinterpret_cast<const wchar_t*>(existingPath) + L"\"";
    const int answer = ::MessageBoxW(m_hWnd, text.c_str(), GetBoxCaption(), MB_YESNOCANCEL | MB_ICONWARNING);
    SetProgressState(PBST_NORMAL);

    switch (answer)
    {
    case IDYES:
        return static_cast<LRESULT>(OverwriteAnswer::Yes);
    case IDNO:
        return static_cast<LRESULT>(OverwriteAnswer::No);
    default:
        return static_cast<LRESULT>(OverwriteAnswer::Cancel);
    }
}

bool CSelfExtractingDlg::AskChooseTempDir(std::uint64_t /*neededSize*/)
{
    // No other folder is offered yet: the run ends with the disk-full failure.
    return false;
}

bool CSelfExtractingDlg::BrowseExtractFolder(const CString& initialFolder)
{
    const CString prompt = GetText(L"SelectTargetDir");
    const CString chosen = jvtlib::BrowseForFolder(m_hWnd, initialFolder, prompt, prompt);
    if (chosen.empty())
        return false;
    m_settings.extractFolder = chosen;
    return true;
}

void CSelfExtractingDlg::ShowExtractError(const ExtractError& error)
{
    CString text;
    switch (error.kind)
    {
    case ExtractErrorKind::ArchiveDamaged:
        text = GetText(L"SfxErrorBadArchive");
        break;
    case ExtractErrorKind::SystemError:
        text = GetText(L"SfxErrorExtract") + kParagraph + jvtlib::EscapeLinkMarkup(jvtlib::FormatErrorText(error.code));
        if (!error.filePath.empty())
            text += kParagraph + jvtlib::EscapeLinkMarkup(error.filePath);
        break;
    case ExtractErrorKind::OtherError:
    default:
        text = GetText(L"SfxErrorExtract");
        if (!error.message.empty())
            text += kParagraph + jvtlib::EscapeLinkMarkup(error.message);
        if (error.code != 0)
            text += jvtlib::FormatString(L" (0x%08X)", error.code);
        break;
    }
    AfxMessageBox(text, MB_ICONERROR);
}

void CSelfExtractingDlg::ShowExtractSuccess()
{
    // Shown directly, not through the hook: it is the result of an extract-only run.
    const CString text = GetText(L"ExtractSuccess") + L"\n" + m_settings.extractFolder;
    ::MessageBoxW(m_hWnd, text.c_str(), GetBoxCaption(), MB_OK | MB_ICONINFORMATION);
}
