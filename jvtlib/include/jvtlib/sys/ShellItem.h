#pragma once
// Shell item ID lists (PIDLs) and shell properties of a path. The functions need COM to be
// initialised on the calling thread.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace jvtlib
{

// The item's name as Explorer shows it. mingw-w64's propkey.h lacks this key.
inline constexpr PROPERTYKEY PKEY_ItemNameDisplay = {
    {0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}}, 10};

// Owns a PIDL that the shell allocated; CoTaskMemFree frees it with the last copy.
using SharedPidl = boost::shared_ptr<ITEMIDLIST>;

// Takes ownership of the PIDL; a null PIDL gives an empty holder.
SharedPidl MakeSharedPidl(PIDLIST_ABSOLUTE pidl);

// SHParseDisplayName into the holder, which is emptied first and stays empty on failure.
HRESULT ParseDisplayNameToPidl(SharedPidl& pidl, const wchar_t* name, IBindCtx* bindContext,
                               SFGAOF attributesToQuery, SFGAOF* attributes);

// Appends the path's property value to the text. The result is that of creating the shell
// item; a property that cannot be read leaves the text unchanged and still succeeds.
HRESULT TryGetDisplayNameFromPath(const std::wstring& path, const PROPERTYKEY& key, std::wstring& text);

// The path's property value; throws std::system_error when the shell item cannot be made.
std::wstring GetDisplayNameFromPath(const std::wstring& path, const PROPERTYKEY& key);

} // namespace jvtlib
