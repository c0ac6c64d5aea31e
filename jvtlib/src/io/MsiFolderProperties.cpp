/*
 * Resolves Windows Installer folder property names to paths on this machine. A table maps each
 * name to a CSIDL, to an environment variable or to neither; it is built once for the process and
 * then only read. Resolving a name looks up its row and tries the CSIDL, then the variable, then
 * the two names that have a function of their own. An unknown name, or one with no source, gives
 * empty text instead of an error.
 */
#include <jvtlib/io/MsiFolderProperties.h>

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/WindowsVersion.h>

#include <shlobj.h>

namespace jvtlib
{
namespace
{
constexpr wchar_t kProgramFilesFolder[] = L"ProgramFilesFolder";
constexpr wchar_t kProgramFiles64Folder[] = L"ProgramFiles64Folder";
constexpr wchar_t kProgramFiles6432Folder[] = L"ProgramFiles6432Folder";
constexpr wchar_t kCommonFilesFolder[] = L"CommonFilesFolder";
constexpr wchar_t kCommonFiles64Folder[] = L"CommonFiles64Folder";
constexpr wchar_t kCommonFiles6432Folder[] = L"CommonFiles6432Folder";
constexpr wchar_t kTempFolder[] = L"TempFolder";
constexpr wchar_t kSystemFolder[] = L"SystemFolder";

// Set by 64-bit Windows for 32-bit processes, whose own variables name the 32-bit folders.
constexpr wchar_t kProgramW6432Variable[] = L"ProgramW6432";
constexpr wchar_t kCommonProgramW6432Variable[] = L"CommonProgramW6432";

// One row of the fixed list. kNoCsidl marks a name that gets its folder from a variable, from a
// function or not at all.
struct FixedFolder
{
    const wchar_t* name;
    int csidl;
};

// The desktop, Start-menu and template rows name the all-users folders, as Windows Installer
// resolves them for a per-machine installation (which a package started elevated is).
// "AdminToolsFolder" is the all-users folder too, "WIX_DIR_ADMINTOOLS" the per-user one.
constexpr FixedFolder kFixedFolders[] = {
    {L"AdminToolsFolder", CSIDL_COMMON_ADMINTOOLS},
    {L"AppDataFolder", CSIDL_APPDATA},
    {L"CommonAppDataFolder", CSIDL_COMMON_APPDATA},
    {kCommonFiles64Folder, kNoCsidl},
    {kCommonFilesFolder, CSIDL_PROGRAM_FILES_COMMON},
    {L"DesktopFolder", CSIDL_COMMON_DESKTOPDIRECTORY},
    {L"FavoritesFolder", CSIDL_FAVORITES},
    {L"FontsFolder", CSIDL_FONTS},
    {L"LocalAppDataFolder", CSIDL_LOCAL_APPDATA},
    {L"MyPicturesFolder", CSIDL_MYPICTURES},
    {L"PersonalFolder", CSIDL_PERSONAL},
    {kProgramFiles64Folder, kNoCsidl},
    {kProgramFilesFolder, CSIDL_PROGRAM_FILES},
    {L"ProgramMenuFolder", CSIDL_COMMON_PROGRAMS},
    {L"SendToFolder", CSIDL_SENDTO},
    {L"StartMenuFolder", CSIDL_COMMON_STARTMENU},
    {L"StartupFolder", CSIDL_COMMON_STARTUP},
    {L"System16Folder", kNoCsidl},
    {L"System64Folder", kNoCsidl},
    {kSystemFolder, kNoCsidl},
    {kTempFolder, kNoCsidl},
    {L"TemplateFolder", CSIDL_COMMON_TEMPLATES},
    {L"WIX_DIR_ADMINTOOLS", CSIDL_ADMINTOOLS},
    {L"WIX_DIR_ALTSTARTUP", CSIDL_ALTSTARTUP},
    {L"WIX_DIR_CDBURN_AREA", CSIDL_CDBURN_AREA},
    {L"WIX_DIR_COMMON_ADMINTOOLS", CSIDL_COMMON_ADMINTOOLS},
    {L"WIX_DIR_COMMON_ALTSTARTUP", CSIDL_COMMON_ALTSTARTUP},
    {L"WIX_DIR_COMMON_DOCUMENTS", CSIDL_COMMON_DOCUMENTS},
    {L"WIX_DIR_COMMON_FAVORITES", CSIDL_COMMON_FAVORITES},
    {L"WIX_DIR_COMMON_MUSIC", CSIDL_COMMON_MUSIC},
    {L"WIX_DIR_COMMON_PICTURES", CSIDL_COMMON_PICTURES},
    {L"WIX_DIR_COMMON_VIDEO", CSIDL_COMMON_VIDEO},
    {L"WIX_DIR_COOKIES", CSIDL_COOKIES},
    {L"WIX_DIR_DESKTOP", CSIDL_DESKTOP},
    {L"WIX_DIR_HISTORY", CSIDL_HISTORY},
    {L"WIX_DIR_INTERNET_CACHE", CSIDL_INTERNET_CACHE},
    {L"WIX_DIR_MYMUSIC", CSIDL_MYMUSIC},
    {L"WIX_DIR_MYPICTURES", CSIDL_MYPICTURES},
    {L"WIX_DIR_MYVIDEO", CSIDL_MYVIDEO},
    {L"WIX_DIR_NETHOOD", CSIDL_NETHOOD},
    {L"WIX_DIR_PERSONAL", CSIDL_PERSONAL},
    {L"WIX_DIR_PRINTHOOD", CSIDL_PRINTHOOD},
    {L"WIX_DIR_PROFILE", CSIDL_PROFILE},
    {L"WIX_DIR_RECENT", CSIDL_RECENT},
    {L"WIX_DIR_RESOURCES", CSIDL_RESOURCES},
    {L"WindowsFolder", CSIDL_WINDOWS},
    {L"WindowsVolume", kNoCsidl},
};

// The function-local static is built on the first call, so code that runs during static
// construction elsewhere also gets a complete table, whatever the order of construction.
const MsiFolderTable& ProcessFolderTable()
{
    // The 64-bit folders exist on 64-bit Windows, whether this process is 32-bit or 64-bit.
    static const MsiFolderTable table = MakeMsiFolderTable(IsWindows64Bit());
    return table;
}

// Builds the table during static construction, while the process has only its first thread.
struct FolderTableBuilder
{
    FolderTableBuilder() { ProcessFolderTable(); }
};
// Its value is not used; constructing it makes the call that fills the table.
const FolderTableBuilder kBuildFolderTableAtStart;

// An unset variable gives empty text. A folder that is found ends in a backslash, like the folders
// that come from a CSIDL.
CString ReadEnvironmentFolder(const wchar_t* variable)
{
    // With no buffer the call returns the size including the terminator, while a successful copy
    // returns the length without it. A value of 16 characters gives 17 here and 16 below.
    const DWORD required = ::GetEnvironmentVariableW(variable, nullptr, 0);
    if (required == 0)
        return CString();
    CString value(required, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(variable, value.data(), required);
    // The variable can change between the two calls. A length that reaches the buffer size means
    // that the new value did not fit.
    if (length == 0 || length >= required)
        return CString();
    // Drops the place reserved for the terminator, which would otherwise stand inside the text
    // before the backslash.
    value.resize(length);
    return WithTrailingBackslash(value);
}
} // namespace

// Takes the Windows bitness as a parameter, so a table for either kind can be built on any
// machine. The two 6432 names are not in the fixed list and are added here.
MsiFolderTable MakeMsiFolderTable(bool windows64Bit)
{
    MsiFolderTable table;
    for (const FixedFolder& folder : kFixedFolders)
        table[folder.name] = MsiFolderEntry{folder.csidl, nullptr};

    if (windows64Bit)
    {
        // On 32-bit Windows these two rows keep a null variable, so the 64-bit names stay listed
        // but resolve to empty text.
        table[kProgramFiles64Folder].environmentVariable = kProgramW6432Variable;
        table[kCommonFiles64Folder].environmentVariable = kCommonProgramW6432Variable;
        // The rows are copied as they are now, so the variables must be set first; a copy made
        // earlier would hold null and resolve to nothing.
        table[kProgramFiles6432Folder] = table[kProgramFiles64Folder];
        table[kCommonFiles6432Folder] = table[kCommonFiles64Folder];
    }
    else
    {
        table[kProgramFiles6432Folder] = table[kProgramFilesFolder];
        table[kCommonFiles6432Folder] = table[kCommonFilesFolder];
    }
    return table;
}

std::vector<CString> ListFolderProperties()
{
    const MsiFolderTable& table = ProcessFolderTable();
    std::vector<CString> names;
    names.reserve(table.size());
    for (const auto& row : table)
        names.push_back(row.first);
    return names;
}

// A true value for create lets the shell create a missing folder. It has an effect for rows with a
// CSIDL and is ignored for the others.
CString ResolveFolderProperty(const CString& name, BOOL create)
{
    return ResolveFolderProperty(ProcessFolderTable(), name, create);
}

CString ResolveFolderProperty(const MsiFolderTable& table, const CString& name, BOOL create)
{
    const auto row = table.find(name);
    if (row == table.end())
        return CString();
    const MsiFolderEntry& entry = row->second;
    // CSIDL 0 is the desktop: only kNoCsidl means none.
    if (entry.csidl != kNoCsidl)
        return GetSpecialFolderPath(entry.csidl, create);
    if (entry.environmentVariable != nullptr)
        return ReadEnvironmentFolder(entry.environmentVariable);
    // These two names have neither a CSIDL nor a variable in their rows, so the name itself
    // chooses the function. Other names that get this far have no source.
    if (name == kTempFolder)
        return GetTempFolder();
    if (name == kSystemFolder)
        return GetSystemFolder();
    return CString();
}

// Passes FALSE so that taking the list creates no folders. Names that cannot be resolved stay in
// the map with empty text.
FolderPropertyMap ResolveAllFolderProperties()
{
    FolderPropertyMap folders;
    for (const CString& name : ListFolderProperties())
        folders[name] = ResolveFolderProperty(name, FALSE);
    return folders;
}

} // namespace jvtlib
