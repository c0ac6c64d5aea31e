#pragma once
// Resources of a module named by location, opened as read-only byte streams.
#include <jvtlib/io/FileException.h>

#include <boost/shared_ptr.hpp>

#include <windows.h>

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace jvtlib
{

// A resource type or name: the text when it is not empty, else the number.
struct ResourceId
{
    std::int32_t id = 0;
    std::wstring text;

    // The text, or "#" and the number read as unsigned ("#1").
    std::wstring ToString() const;
    // The argument for the Win32 resource functions; valid while this object lives.
    const wchar_t* AsResourceArgument() const;
};

struct ResourceLocation
{
    // A null module means the running executable.
    ResourceLocation(HMODULE module, ResourceId type, ResourceId name);
    // Asks for the resource of this language (see LoadResourceData for the choice).
    ResourceLocation(HMODULE module, ResourceId type, ResourceId name, WORD language);

    HMODULE module;
    ResourceId type;
    ResourceId name;
    std::optional<WORD> language;
};

// A located, loaded and locked resource; all fields are zero when it was not found.
struct ResourceData
{
    HGLOBAL handle = nullptr;
    const BYTE* data = nullptr;
    std::uint32_t size = 0;
};

// Raised by CreateStreamFromResource; its path information describes the location.
struct AppResourceError : FileException
{
    using FileException::FileException;
    AppResourceError(const AppResourceError&) = default;
};

// One lookup, as the Win32 calls make it: FindResourceW, or FindResourceExW with the language.
ResourceData LockResourceData(HMODULE module, const wchar_t* type, const wchar_t* name);
ResourceData LockResourceData(HMODULE module, const wchar_t* type, const wchar_t* name, WORD language);

// Finds, loads and locks the resource; never throws. With a language, the stored language
// is chosen here, the same on every platform (Wine's FindResourceExW does not fall back):
// the exact language, else the same primary language with SUBLANG_NEUTRAL, else the first
// one with the same primary language. Without a language, FindResourceW chooses. On failure
// the last error says why (ERROR_RESOURCE_LANG_NOT_FOUND when no language fits).
ResourceData LoadResourceData(const ResourceLocation& location);

// The module path, "resType:" type, "resID:" name and, with a language, "lcid:" language,
// joined by the separator.
std::wstring DescribeResourceLocation(const ResourceLocation& location, wchar_t separator);

// A stream over the resource's bytes in place (valid while the module is loaded). A non-zero
// mask becomes the stream's exception mask. Throws AppResourceError when the resource
// cannot be found or loaded.
boost::shared_ptr<std::istream> CreateStreamFromResource(const ResourceLocation& location, int exceptionMask);

} // namespace jvtlib
