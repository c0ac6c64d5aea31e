#pragma once
// The Windows Installer and WiX folder properties ("[PersonalFolder]", "[ProgramFilesFolder]")
// that configured paths may name, and how each is found on the running machine.
#include <mfc/AfxString.h>

#include <windows.h>

#include <map>
#include <vector>

namespace jvtlib
{

constexpr int kNoCsidl = -1;

// How one folder property is found: a shell special folder, or an environment variable.
struct MsiFolderEntry
{
    int csidl = kNoCsidl;
    const wchar_t* environmentVariable = nullptr;
};

// Property names in ordinal order, upper and lower case distinct.
using MsiFolderTable = std::map<CString, MsiFolderEntry>;
using FolderPropertyMap = std::map<CString, CString>;

// The table as it is built on 32-bit or 64-bit Windows. The process-wide table is built once
// with IsWindows64Bit() during static construction and is only
// read afterwards, so any thread may use the functions below without a lock.
MsiFolderTable MakeMsiFolderTable(bool windows64Bit);

// Every property name of the process-wide table, in key order.
std::vector<CString> ListFolderProperties();

// The folder with a trailing backslash, or empty text for an unknown name, a folder that
// the machine lacks and the properties that have no folder here. With create, the shell
// creates a missing special folder. Reads the machine's state at every call.
CString ResolveFolderProperty(const CString& name, BOOL create);
CString ResolveFolderProperty(const MsiFolderTable& table, const CString& name, BOOL create);

// Every property name with ResolveFolderProperty(name, FALSE), empty ones included; never
// creates a folder.
FolderPropertyMap ResolveAllFolderProperties();

} // namespace jvtlib
