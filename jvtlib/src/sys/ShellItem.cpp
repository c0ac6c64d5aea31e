/*
 * Converts shell names to item ID lists and reads display properties of paths as text. The
 * property functions create a shell item through an entry point found at run time, then append the
 * requested string; one reports failure as an HRESULT and the other throws. A display name has a
 * second source for systems whose items do not implement property strings.
 */
#include <jvtlib/sys/ShellItem.h>

#include <jvtlib/sys/Handle.h>

#include <shellapi.h>

#include <boost/exception/enable_error_info.hpp>
#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <utility>
#include <system_error>

namespace jvtlib
{
namespace
{
// Windows XP lacks it, so it is looked up at run time.
using SHCreateItemFromParsingNameFunction = HRESULT(WINAPI*)(PCWSTR, IBindCtx*, REFIID, void**);

// The item is replaced only on success. On a system without the entry point the result is the
// HRESULT form of ERROR_PROC_NOT_FOUND, so callers need no separate case for it.
HRESULT CreateShellItem2(const std::wstring& path, ComPtr<IShellItem2>& item)
{
    // GetModuleHandleW neither loads the library nor adds a reference, so there is nothing to
    // free.
    const HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
    const auto createItem = shell == nullptr
        ? nullptr
        : reinterpret_cast<SHCreateItemFromParsingNameFunction>(
              reinterpret_cast<void*>(::GetProcAddress(shell, "SHCreateItemFromParsingName")));
    if (createItem == nullptr)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);

    ComPtr<IShellItem2> created;
    const HRESULT result = createItem(path.c_str(), nullptr, IID_IShellItem2, reinterpret_cast<void**>(created.put()));
    if (SUCCEEDED(result))
        item = std::move(created);
    return result;
}

bool IsSamePropertyKey(const PROPERTYKEY& left, const PROPERTYKEY& right) noexcept
{
    return IsEqualGUID(left.fmtid, right.fmtid) && left.pid == right.pid;
}

// Wine has no property stores; the display name is also what SHGetFileInfoW reports.
void AppendFileInfoDisplayName(const std::wstring& path, std::wstring& text)
{
    SHFILEINFOW info = {};
    if (::SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME) != 0)
        text += info.szDisplayName;
}
} // namespace

// Takes ownership of the list, which must come from the COM task allocator. Null gives an empty
// pointer without a deleter.
SharedPidl MakeSharedPidl(PIDLIST_ABSOLUTE pidl)
{
    if (pidl == nullptr)
        return SharedPidl();
    return SharedPidl(pidl, CoTaskMemDeleter());
}

// The old value is dropped before parsing, so after a failure pidl is empty and not left at the
// previous item.
HRESULT ParseDisplayNameToPidl(SharedPidl& pidl, const wchar_t* name, IBindCtx* bindContext,
                               SFGAOF attributesToQuery, SFGAOF* attributes)
{
    pidl.reset();
    PIDLIST_ABSOLUTE parsed = nullptr;
    const HRESULT result = ::SHParseDisplayName(name, bindContext, &parsed, attributesToQuery, attributes);
    if (FAILED(result))
        return result;
    pidl = MakeSharedPidl(parsed);
    return result;
}

// Appends to text and leaves what it already holds. The result tells only whether the item could
// be created: when reading the property fails, text may stay unchanged although success is
// returned.
HRESULT TryGetDisplayNameFromPath(const std::wstring& path, const PROPERTYKEY& key, std::wstring& text)
{
    ComPtr<IShellItem2> item;
    const HRESULT result = CreateShellItem2(path, item);
    if (FAILED(result))
        return result;

    UniqueCoTaskMem<wchar_t*> value;
    const HRESULT getResult = item->GetString(key, value.put());
    if (SUCCEEDED(getResult))
    {
        // A successful call may still give a null string, which must not reach the append.
        if (value)
            text += value.get();
    }
    else if (getResult == E_NOTIMPL && IsSamePropertyKey(key, PKEY_ItemNameDisplay))
    {
        AppendFileInfoDisplayName(path, text);
    }
    return result;
}

// An empty string is a possible result, since a property that could not be read does not throw.
std::wstring GetDisplayNameFromPath(const std::wstring& path, const PROPERTYKEY& key)
{
    std::wstring text;
    const HRESULT result = TryGetDisplayNameFromPath(path, key, text);
    if (FAILED(result))
    {
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::system_error(static_cast<int>(result),
                                                                         std::system_category(),
                                                                         "Could not get display name from path"))
                              << boost::errinfo_api_function("SHCreateItemFromParsingName"));
    }
    return text;
}

} // namespace jvtlib
