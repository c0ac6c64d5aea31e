// The questions the progress dialog asks during a run and the reports it shows.
#include "SelfExtractingDlg.h"

#include "ExtractFolder.h"
#include "ExtractedItems.h"
#include "ModalAnswer.h"
#include "QuestionTexts.h"

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/io/SystemErrorText.h>
#include <jvtlib/localization/IStringResources.h>
#include <jvtlib/sys/ShellItem.h>
#include <jvtlib/text/ByteSize.h>
#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/text/StringUtils.h>
#include <jvtlib/ui/BigMessageBox.h>
#include <jvtlib/ui/FolderPicker.h>
#include <jvtlib/ui/LinkMarkup.h>
#include <jvtlib/ui/WindowFlash.h>

#include <mfc/WinApp.h>

#include <commctrl.h>
#include <shlobj.h>

#include <exception>
#include <string>
#include <system_error>
#include <vector>

namespace
{

enum OverwriteQuestionButton : int
{
    kOverwriteAllButton = 1,
    kCancelOverwriteButton = 2,
};
constexpr int kSuccessOkButton = 1;

} // namespace

LRESULT CSelfExtractingDlg::OnAskOverwrite(WPARAM, LPARAM existingPath)
{
    // Outside extract-only mode the existing file stays and the item is skipped.
    if (!m_settings.extractOnly)
        return AnswerReply(static_cast<int>(OverwriteAnswer::No));
    if (m_settings.uiLevel == UiLevel::Silent)
        return AnswerReply(static_cast<int>(m_settings.overwriteAnswer));

    // Shown directly: the hook would drop a question below UiLevel::Normal.
    SetProgressState(PBST_PAUSED);
    const CString headline = jvtlib::GetSystemErrorText(ERROR_FILE_EXISTS);
    const CString text =
        ComposeOverwriteQuestion(reinterpret_cast<const wchar_t*>(existingPath), GetText(L"OverwriteAllQuestion"));
    // No caption: the box shows the application's name (the product).
    jvtlib::CBigMessageBox box(this, nullptr, headline.c_str(), text.c_str(),
                               jvtlib::BigMessageBoxIcon::Warning, jvtlib::BigMessageBoxFlags::FlashOwner);
    box.AddButton(kOverwriteAllButton, GetText(L"OverwriteAllButton"), false);
    box.AddButton(kCancelOverwriteButton, GetText(L"Cancel"), true);
    // Esc and the close box cancel as the Cancel button does.
    const ModalAnswer answer = RunModal(box, kOverwriteQuestion);
    SetProgressState(PBST_NORMAL);
    // The extraction fails with the reason, which its error box then shows.
    if (!answer.answered)
        return FailureReply(answer.failure);
    const bool overwrite = answer.result == kOverwriteAllButton;
    return AnswerReply(static_cast<int>(overwrite ? OverwriteAnswer::YesToAll : OverwriteAnswer::Cancel));
}

bool CSelfExtractingDlg::AskChooseTempDir(std::uint64_t neededSize)
{
    try
    {
        CString defaultFolder;
        if (!jvtlib::FindDriveWithMostFreeSpace(&defaultFolder, nullptr))
            defaultFolder = jvtlib::GetSpecialFolderPath(CSIDL_PERSONAL, TRUE);

        const std::vector<CString> unitNames = {GetText(L"KiB"), GetText(L"MiB"), GetText(L"GiB"),
                                                GetText(L"TiB")};
        const CString sizeText = jvtlib::FormatByteSize(neededSize, unitNames);
        const CString message = jvtlib::FormatString(GetText(L"ChooseTempDir").c_str(), sizeText.c_str());
        // Through the hook: below UiLevel::Normal it is skipped and answers 0; a box that could
        // not be shown answers kNoAnswer, and the hook has logged why. Without another folder
        // the run ends with its error box either way.
        if (AfxMessageBox(message, MB_OK) != IDOK)
            return false;
        // The user declines by cancelling the picker; a picker that failed has logged why.
        return BrowseExtractFolder(defaultFolder) == FolderChoice::Chosen;
    }
    catch (const std::exception&)
    {
        LogShowingFailed(kDiskFullQuestion);
        return false;
    }
}

CSelfExtractingDlg::FolderChoice CSelfExtractingDlg::BrowseExtractFolder(const CString& initialFolder)
{
    // The picker is the system's dialog, not ours: RunModal's rule is kept here.
    if (LogNoAnswerIfQuitPending(kFolderPicker))
        return FolderChoice::Failed;
    CString chosen;
    try
    {
        const CString title = ComposeFolderPickerTitle(GetText(L"SelectTargetDirAppTitle"),
                                                       m_settings.productName, GetText(L"SelectTargetDir"));
        chosen = ShowFolderPicker(initialFolder, title);
    }
    catch (const std::exception&)
    {
        LogShowingFailed(kFolderPicker);
        return FolderChoice::Failed;
    }
    // A modal loop that meets WM_QUIT ends and posts it again: an empty result then is no
    // cancel of the user's.
    if (chosen.empty())
        return LogNoAnswerIfQuitPending(kFolderPicker) ? FolderChoice::Failed : FolderChoice::Cancelled;
    // An installation gets a fresh folder of its own inside the chosen one; the extraction
    // thread creates it.
    m_settings.extractFolder =
        m_settings.extractOnly ? chosen : jvtlib::CombinePath(chosen, MakeRandomFolderName().c_str());
    return FolderChoice::Chosen;
}

CString CSelfExtractingDlg::ShowFolderPicker(const CString& initialFolder, const CString& title)
{
    return jvtlib::BrowseForFolder(m_hWnd, initialFolder, title, title);
}

void CSelfExtractingDlg::ShowExtractError(const ExtractError& error)
{
    const CString text = ComposeExtractErrorText(error, *m_strings);
    if (m_settings.uiLevel != UiLevel::Silent)
        jvtlib::FlashOwnerWindow(m_hWnd, FLASHW_ALL, 0, 0);
    AfxMessageBox(text, MB_ICONERROR);
}

void CSelfExtractingDlg::ShowExtractSuccess()
{
    const CString folder = m_settings.extractFolder;
    CString text;
    try
    {
        // The folder's name as Explorer shows it, linked to the folder.
        std::wstring shown = jvtlib::GetDisplayNameFromPath(folder, jvtlib::PKEY_ItemNameDisplay);
        if (shown.empty())
            shown = folder;  // a folder without a readable name still shows where the files are
        const std::wstring url = jvtlib::UrlFromPath(jvtlib::WithTrailingBackslash(folder));
        text = L"<LINK " + jvtlib::EscapeLinkMarkup(shown) + L"|" + url + L">";
    }
    catch (const std::system_error&)
    {
        text = jvtlib::EscapeLinkMarkup(folder);
    }

    // Shown directly, not through the hook: it is the result of an extract-only run.
    jvtlib::CBigMessageBox box(this, nullptr, GetText(L"ExtractSuccess").c_str(), text.c_str(),
                               jvtlib::BigMessageBoxIcon::Information, jvtlib::BigMessageBoxFlags::FlashOwner);
    box.AddButton(kSuccessOkButton, GetText(L"OK"), false);
    box.SetLinkHandler([this](std::wstring& target, std::wstring& shownText) {
        return OnSuccessLinkClicked(target, shownText);
    });
    // The files are there whatever ends the box: without an answer it is only logged.
    RunModal(box, L"The success box");
}

bool CSelfExtractingDlg::OnSuccessLinkClicked(std::wstring& /*target*/, std::wstring& /*text*/)
{
    // Explorer opens the folder with the extracted items selected; the box stays open.
    OpenExtractFolder();
    return true;
}

void CSelfExtractingDlg::OpenExtractFolder()
{
    const CString folder = m_settings.extractFolder;
    try
    {
        jvtlib::SharedPidl folderPidl;
        jvtlib::ThrowIfFailed(jvtlib::ParseDisplayNameToPidl(folderPidl, folder.c_str(), nullptr, 0, nullptr),
                              L"Could not convert extract folder to PIDL:\n\"" + folder + L"\"");

        // The thread has ended before the success box was shown.
        const std::vector<jvtlib::SharedPidl> items = ParseTopLevelItems(folder, m_extractThread.GetPreparedItems());
        std::vector<PCUITEMID_CHILD> itemList;
        itemList.reserve(items.size());
        for (const jvtlib::SharedPidl& item : items)
            itemList.push_back(item.get());

        const HRESULT opened = ::SHOpenFolderAndSelectItems(
            folderPidl.get(), static_cast<UINT>(itemList.size()), itemList.empty() ? nullptr : itemList.data(), 0);
        jvtlib::ThrowIfFailed(opened, L"Could not open folder:\n\"" + folder + L"\"");
    }
    catch (const std::system_error&)
    {
        AfxMessageBox(jvtlib::EscapeLinkMarkup(jvtlib::FormatExceptionMessage(0)), MB_ICONERROR);
    }
}
