/*
 * Splits, joins and classifies path text, and asks Windows for file sizes, module paths and
 * conversions between paths and URLs. The text functions do not touch the disk. Failures are
 * reported in two ways: the CString and size functions return empty text or -1, while the
 * std::wstring ones throw std::system_error.
 */
#include <jvtlib/io/Paths.h>

#include <jvtlib/sys/Handle.h>

#include <shlwapi.h>

#include <algorithm>
#include <cwctype>
#include <system_error>

namespace jvtlib
{
namespace
{
constexpr DWORD kModulePathCapacity = MAX_PATH;
// INTERNET_MAX_URL_LENGTH plus the terminator, as the shell documents for UrlCreateFromPath.
constexpr DWORD kUrlCapacity = 2084;
constexpr wchar_t kBackslash = L'\\';

// Steps 2 and 3 of GetFileName: the text after the last backslash, or all of it.
CString TextAfterLastBackslash(const CString& path)
{
    const CString::size_type last = path.rfind(kBackslash);
    if (last == CString::npos)
        return path;
    return path.substr(last + 1);
}
} // namespace

// Empty text stays empty, because a backslash alone would turn "no folder" into the root of the
// current drive.
void AddTrailingBackslash(CString& path)
{
    if (!path.empty() && path.back() != kBackslash)
        path += kBackslash;
}

CString WithTrailingBackslash(CString path)
{
    AddTrailingBackslash(path);
    return path;
}

// An empty folder gives just the name, and a null name gives the folder with its trailing
// backslash.
CString CombinePath(CString folder, const wchar_t* name)
{
    AddTrailingBackslash(folder);
    if (name != nullptr)
        folder += name;
    return folder;
}

// Text without a dot gives empty text here and "." from GetExtension, so joining the two results
// does not restore it.
CString RemoveExtension(const CString& path)
{
    const CString::size_type dot = path.rfind(L'.');
    if (dot == CString::npos)
        return CString();
    return path.substr(0, dot);
}

// The dot belongs to the result: "a.tar.gz" gives ".gz", and RemoveExtension gives "a.tar".
CString GetExtension(const CString& path)
{
    const CString::size_type dot = path.rfind(L'.');
    if (dot == CString::npos)
        return L".";
    return path.substr(dot);
}

// Both "C:\dir\file" and "C:\dir\file\" give "file".
CString GetFileName(const CString& path)
{
    if (path.empty() || path.back() != kBackslash)
        return TextAfterLastBackslash(path);
    // Only one trailing backslash is dropped: a path ending in two gives empty text.
    return TextAfterLastBackslash(path.substr(0, path.size() - 1));
}

// Only the first two characters decide: two backslashes or a letter with a colon make a path
// absolute. "\dir" counts as relative because it depends on the current drive, and so does text
// shorter than two characters.
bool IsRelativePath(const wchar_t* path)
{
    if (path == nullptr || path[0] == L'\0' || path[1] == L'\0')
        return true;
    if (path[0] == kBackslash && path[1] == kBackslash)
        return false;
    return !(std::iswalpha(path[0]) && path[1] == L':');
}

std::int64_t GetFileSize64(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return -1;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

CString GetModulePath(HMODULE module)
{
    wchar_t buffer[kModulePathCapacity] = {};
    const DWORD length = ::GetModuleFileNameW(module, buffer, kModulePathCapacity);
    if (length == 0)
        return CString();
    return CString(buffer, length);
}

// Does the same lookup as GetModulePath but throws on failure, with the Windows error code in the
// exception.
std::wstring GetModuleFilePath(HMODULE module)
{
    wchar_t buffer[kModulePathCapacity] = {};
    const DWORD length = ::GetModuleFileNameW(module, buffer, kModulePathCapacity);
    if (length == 0)
    {
        const DWORD error = ::GetLastError();
        throw std::system_error(static_cast<int>(error), std::system_category(), "GetModuleFileName() failed");
    }
    return std::wstring(buffer, length);
}

// A null module stands for the executable of the process, so this is the program's folder even
// when the code runs in a DLL.
boost::filesystem::path GetModuleFolder()
{
    return boost::filesystem::path(GetModuleFilePath(nullptr)).parent_path();
}

std::wstring PathFromUrl(const std::wstring& url)
{
    UniqueCoTaskMem<wchar_t*> path;
    const HRESULT result = ::PathCreateFromUrlAlloc(url.c_str(), path.put(), 0);
    if (FAILED(result))
        throw std::system_error(static_cast<int>(result), std::system_category(), "Could not create path from URL");
    return path ? std::wstring(path.get()) : std::wstring();
}

std::wstring UrlFromPath(const std::wstring& path)
{
    wchar_t buffer[kUrlCapacity] = {};
    DWORD length = kUrlCapacity;
    const HRESULT result = ::UrlCreateFromPathW(path.c_str(), buffer, &length, 0);
    if (FAILED(result))
        throw std::system_error(static_cast<int>(result), std::system_category(), "Could not create URL from path");
    // The length is capped at 2083 so that the copy stays inside the buffer and leaves out its
    // last place.
    return std::wstring(buffer, std::min(length, kUrlCapacity - 1));
}

} // namespace jvtlib
