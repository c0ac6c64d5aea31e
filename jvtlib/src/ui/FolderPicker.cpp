#include <jvtlib/ui/FolderPicker.h>

#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/WindowsVersion.h>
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
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.put()))))
        return CString();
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

    // A cancelled dialog fails too.
    if (FAILED(dialog->Show(owner)))
        return CString();
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.put())))
        return CString();
    UniqueCoTaskMem<wchar_t*> path;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, path.put())) || !path)
        return CString();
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

    const UniquePidl chosen(::SHBrowseForFolderW(&browseInfo));
    if (!chosen)
        return CString();
    wchar_t path[kShellPathCapacity] = {};
    if (!::SHGetPathFromIDListW(chosen.get(), path))
        return CString();
    return CString(path);
}

} // namespace jvtlib
