#pragma once
// Running a file or opening a folder inside the desktop's Explorer process, through the shell
// automation object of the desktop window: the started program is Explorer's child and gets
// Explorer's rights, not the (possibly elevated) rights of the caller. COM must be
// initialised on the calling thread. Every failure is an exception; nothing is shown.
#include <guiddef.h>

namespace jvtlib
{

enum class ShellExecuteFromExplorerFlags : unsigned
{
    None = 0,
    SkipAllowSetForeground = 1,  // do not let the started program take the foreground
};

enum class ShellOpenFolderFromExplorerFlags : unsigned
{
    None = 0,
    Explore = 1,                 // a window with the folder tree instead of a plain one
    SkipAllowSetForeground = 2,  // do not let the window take the foreground
};

constexpr ShellExecuteFromExplorerFlags operator|(ShellExecuteFromExplorerFlags left,
                                                  ShellExecuteFromExplorerFlags right) noexcept
{
    return static_cast<ShellExecuteFromExplorerFlags>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}

constexpr ShellOpenFolderFromExplorerFlags operator|(ShellOpenFolderFromExplorerFlags left,
                                                     ShellOpenFolderFromExplorerFlags right) noexcept
{
    return static_cast<ShellOpenFolderFromExplorerFlags>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}

// The desktop's active shell view queried for the interface; *result holds one reference for
// the caller. Throws std::system_error naming the step that failed.
void FindDesktopFolderView(const GUID& interfaceId, void** result);

// The automation object of the desktop view's background queried for the interface; *result
// holds one reference for the caller. Throws std::system_error naming the step that failed.
void GetDesktopAutomationObject(const GUID& interfaceId, void** result);

// Has Explorer run the file (IShellDispatch2::ShellExecute); parameters, directory and verb
// may be null (then omitted, so the default verb is used). A file text ending in a backslash
// is a folder and is opened with ShellOpenFolderFromExplorer instead. Returns once Explorer
// accepted the request. Throws std::runtime_error "ShellExecuteFromExplorer failed" with the
// file as tag_errinfo_path and the failing step as its nested exception.
void ShellExecuteFromExplorer(const wchar_t* file, const wchar_t* parameters = nullptr,
                              const wchar_t* directory = nullptr, const wchar_t* verb = nullptr,
                              int showCommand = 1 /* SW_SHOWNORMAL */,
                              ShellExecuteFromExplorerFlags flags = ShellExecuteFromExplorerFlags::None);

// Has Explorer open (or explore) the folder. Throws std::runtime_error
// "ShellOpenFolderFromExplorer failed" with the folder as tag_errinfo_path and the failing
// step as its nested exception.
void ShellOpenFolderFromExplorer(const wchar_t* folder,
                                 ShellOpenFolderFromExplorerFlags flags = ShellOpenFolderFromExplorerFlags::None);

} // namespace jvtlib
