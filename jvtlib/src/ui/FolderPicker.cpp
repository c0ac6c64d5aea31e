#include <jvtlib/ui/FolderPicker.h>

#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/WindowsVersion.h>
#include <jvtlib/text/ExceptionText.h>
#include <jvtlib/ui/SystemFunctions.h>

#include <shlobj.h>
#include <shobjidl.h>

namespace jvtlib
{
namespace
{
// SHBrowseForFolderW and SHGetPathFromIDListW work with MAX_PATH buffers.
constexpr std::size_t kShellPathCapacity = MAX_PATH;
constexpr UINT kClassicBrowserFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
constexpr FILEOPENDIALOGOPTIONS kFolderOptions = FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_DEFAULTNOMINIMODE;
// What Show gives when the user closes the dialog without a folder; any other failure is one.
const HRESULT kPickerCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);
} // namespace

CString BrowseForFolder(HWND owner, const CString& initialFolder, const CString& title, const CString& prompt)
{
    const CString folder = GetOsVersion() < kWindowsVistaVersion ? BrowseForFolderXp(owner, initialFolder, prompt)
                                                                 : BrowseForFolderVista(owner, initialFolder, title);
    return folder.empty() ? folder : WithTrailingBackslash(folder);
}

CString BrowseForFolderVista(HWND owner, const CString& initialFolder, const CString& title)
{
    ComPtr<IFileOpenDialog> dialog;
    ThrowIfFailed(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                     IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.put())),
                  L"The folder picker could not be created");
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | kFolderOptions);
    if (!title.empty())
        dialog->SetTitle(title.c_str());
    // Also an empty text goes to the parser: a folder is set only when it makes an item.
    ComPtr<IShellItem> folder;
    if (SUCCEEDED(CallSHCreateItemFromParsingName(initialFolder.c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void**>(folder.put()))))
        dialog->SetFolder(folder.get());

    const HRESULT shown = dialog->Show(owner);
    if (shown == kPickerCancelled)
        return CString();
    ThrowIfFailed(shown, L"The folder picker could not be shown");
    ComPtr<IShellItem> result;
    ThrowIfFailed(dialog->GetResult(result.put()), L"The folder picker gave no folder");
    UniqueCoTaskMem<wchar_t*> path;
    const HRESULT named = result->GetDisplayName(SIGDN_FILESYSPATH, path.put());
    ThrowIfFailed(SUCCEEDED(named) && !path ? E_UNEXPECTED : named, L"The chosen folder has no file-system path");
    return CString(path.get());
}

int CALLBACK BrowseCallbackProc(HWND window, UINT message, LPARAM /*lParam*/, LPARAM data)
{
    const auto* initialFolder = reinterpret_cast<const wchar_t* const*>(data);
    if (message == BFFM_INITIALIZED && initialFolder != nullptr && *initialFolder != nullptr)
        ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(*initialFolder));
    return 0;
}

CString BrowseForFolderXp(HWND owner, const CString& initialFolder, const CString& prompt)
{
    wchar_t displayName[kShellPathCapacity] = {};
    const wchar_t* initialText = initialFolder.empty() ? nullptr : initialFolder.c_str();
    BROWSEINFOW browseInfo{};
    browseInfo.hwndOwner = owner;
    browseInfo.pszDisplayName = displayName;
    browseInfo.lpszTitle = prompt.empty() ? nullptr : prompt.c_str();
    browseInfo.ulFlags = kClassicBrowserFlags;
    browseInfo.lpfn = &BrowseCallbackProc;
    browseInfo.lParam = reinterpret_cast<LPARAM>(&initialText);

    // Null for a cancel and for a browser that could not be shown alike.
    const UniquePidl chosen(::SHBrowseForFolderW(&browseInfo));
    if (!chosen)
        return CString();
    wchar_t path[kShellPathCapacity] = {};
    // The function sets no error; BIF_RETURNONLYFSDIRS should keep such an item from being chosen.
    if (!::SHGetPathFromIDListW(chosen.get(), path))
        ThrowIfFailed(E_FAIL, L"The chosen folder has no file-system path");
    return CString(path);
}

} // namespace jvtlib
