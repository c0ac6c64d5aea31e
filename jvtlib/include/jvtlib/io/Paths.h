#pragma once
// Path text helpers, module paths, file sizes and file URLs. They work on the text only:
// nothing is normalised or resolved, and the backslash is the only separator they know
// (a forward slash is an ordinary character).
#include <mfc/AfxString.h>

#include <boost/filesystem/path.hpp>
#include <windows.h>

#include <cstdint>
#include <string>

namespace jvtlib
{

// Appends one backslash unless the text is empty or already ends in one.
void AddTrailingBackslash(CString& path);
CString WithTrailingBackslash(CString path);

// The folder with a trailing backslash followed by the name (nothing for a null name); an
// empty folder gives the name alone. The name is not examined.
CString CombinePath(CString folder, const wchar_t* name);

// Both search the whole text, the folder part included: for C:\a.b\c they give C:\a and .b\c.
// Without any "." RemoveExtension gives empty text and GetExtension gives ".".
CString RemoveExtension(const CString& path);
CString GetExtension(const CString& path);

// The last component; one trailing backslash is ignored, so C:\a\b\ gives b and C:\ gives C:.
CString GetFileName(const CString& path);

// Absolute means: begins with two backslashes, or with a letter and ":". So \dir and
// //server/share are relative and C:dir is absolute; null, empty and one-character texts
// are relative.
bool IsRelativePath(const wchar_t* path);

// The size from the file's attributes, -1 when they cannot be read.
std::int64_t GetFileSize64(const wchar_t* path);

// The full path of a module (null: the running program); empty text on failure.
CString GetModulePath(HMODULE module);
// As GetModulePath, but throws std::system_error with the last error on failure.
std::wstring GetModuleFilePath(HMODULE module);
// The running program's folder, without a trailing separator except at a drive root.
boost::filesystem::path GetModuleFolder();

// Conversions between file URLs and paths by the shell; both throw std::system_error with
// the failing HRESULT. A text that is a URL already comes back from UrlFromPath unchanged.
std::wstring PathFromUrl(const std::wstring& url);
std::wstring UrlFromPath(const std::wstring& path);

} // namespace jvtlib
