#pragma once
// The installation-ID reader: per-download identifiers that a distributor put into a file, as
// a map from name to value. Three carriers: RCDATA resources of an executable whose string
// names begin with "ZBL" or "ZB_" (UTF-8 up to the first zero byte), a UTF-16LE block between
// "##DATA##" and "##ENDDATA##" in the last 64 KiB of any file, and the Property table of a
// Windows Installer package that has "ZB_SetupVersion". Every operation returns an HRESULT,
// keeps no state, shows and logs nothing, and may run on any thread.
#include "InstIdPropertyMap.h"

#include <mfc/AfxString.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace jvtlib
{
namespace msi
{
class Database;
}
} // namespace jvtlib

enum class InstIdSource : std::uint32_t
{
    Auto = 0,  // any value other than the three below acts the same
    Resources = 1,
    DataBlock = 2,
    MsiProperties = 3,
};

// Drops every entry whose value is empty from a successful result.
constexpr std::uint32_t kInstIdDropEmptyValues = 1;

// HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS): the file carries no identifiers of the kind asked for.
constexpr HRESULT kInstIdNotFound = static_cast<HRESULT>(0x80070103);

// The dispatcher; never throws. Automatic choice: a compound file is read as an installer
// package only; any other file for its resources, and for its data block only when it has no
// identifier resource at all. used (may be null) receives the carrier actually read. After a
// failure the map may hold a partial result.
HRESULT ReadInstIdProperties(const wchar_t* path, InstIdPropertyMap& properties, InstIdSource source,
                             InstIdSource* used, std::uint32_t flags);

// The three carriers. The resource and block readers clear the map first; the package reader
// only adds (every wanted name, empty when the table lacks it) and never throws.
HRESULT ReadInstIdResources(const wchar_t* path, InstIdPropertyMap& properties);
HRESULT ReadInstIdDataBlock(const wchar_t* path, InstIdPropertyMap& properties);
HRESULT ReadMsiInstIdProperties(const wchar_t* path, InstIdPropertyMap& properties);

// The file begins with the compound-document signature of installer packages. Throws the
// file device's FileException when the file cannot be opened.
bool IsCompoundFile(const wchar_t* path);

// The bytes of one RCDATA resource (name: a string or MAKEINTRESOURCEW id); bytes and size may
// be null. The file is mapped as data (at most its first 100 MiB), never loaded as a program.
HRESULT ReadRcDataFromPe(const wchar_t* path, const wchar_t* name, CStringA* bytes, DWORD* size);

// The string names of the RCDATA resources that begin with "ZBL" or "ZB_" exactly.
HRESULT EnumInstIdResourceNames(const wchar_t* path, std::vector<CString>& names);

// The text between the markers in the last 64 KiB of the open file.
HRESULT ReadTrailingDataBlock(HANDLE file, CString& text);

// "name=value&name=value...", each part split at its first "=", "%" and two hexadecimal
// digits standing for one UTF-16 unit. False when a part is invalid (entries before it stay).
bool ParseInstIdData(InstIdPropertyMap& properties, const CString& text);
bool PercentDecode(CString& out, const CString& text);

// The property names the package wants read: empty without "ZB_SetupVersion". Throws
// msi::Exception.
std::set<std::wstring> GetWantedInstIdNames(const jvtlib::msi::Database& database);

// The HRESULT of the exception being handled: a system-category std::system_error gives
// HRESULT_FROM_WIN32 of its code (a negative code, an HRESULT already, stays; 0 gives E_FAIL),
// anything else E_FAIL. Call only inside a catch block.
HRESULT CurrentExceptionToResult() noexcept;

InstIdPropertyMap DropEmptyValues(const InstIdPropertyMap& properties);

// The first occurrence of the pattern in the buffer, or null.
const std::uint8_t* FindBytes(const std::uint8_t* buffer, std::size_t length, const std::uint8_t* pattern,
                              std::size_t patternLength);
