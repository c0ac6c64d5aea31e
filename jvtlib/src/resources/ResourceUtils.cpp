/*
 * Finds resources in a loaded module and hands them out as raw bytes or as an input stream. If a
 * location names a language, LoadResourceData first picks the best stored one and then locks that
 * exact variant; otherwise Windows chooses. Failures travel as empty ResourceData plus the
 * thread's last error, which must survive until CreateStreamFromResource turns it into an
 * exception. The bytes are not copied, so the module must stay loaded while they or the stream are
 * in use.
 */
#include <jvtlib/resources/ResourceUtils.h>

#include <jvtlib/text/StringUtils.h>

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>
#include <boost/make_shared.hpp>
#include <boost/throw_exception.hpp>

#include <cwchar>
#include <new>
#include <utility>
#include <vector>

namespace jvtlib
{
namespace
{
constexpr DWORD kModulePathCapacity = MAX_PATH;
const wchar_t kSeparatorForErrors = L'\\';

using ResourceStream = boost::iostreams::stream<boost::iostreams::array_source>;

struct LanguageList
{
    std::vector<WORD> languages;
    bool complete = true;
};

// Windows calls this for each stored language. No exception may pass through the system's frames,
// so a failed push_back is noted in complete and FALSE ends the enumeration.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context) noexcept
{
    auto* list = reinterpret_cast<LanguageList*>(context);
    try
    {
        list->languages.push_back(language);
        return TRUE;
    }
    catch (const std::bad_alloc&)
    {
        list->complete = false;
        return FALSE;
    }
}

// The stored language to use for the requested one; nothing (with the last error set) when
// the resource is missing or no stored language fits.
std::optional<WORD> ChooseStoredLanguage(HMODULE module, const wchar_t* type, const wchar_t* name, WORD requested)
{
    LanguageList stored;
    if (!::EnumResourceLanguagesW(module, type, name, CollectLanguage, reinterpret_cast<LONG_PTR>(&stored)))
    {
        // Ending the enumeration early makes it fail too, so complete tells a lack of memory from
        // a real lookup error.
        const DWORD error = stored.complete ? ::GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
        ::SetLastError(error);
        return std::nullopt;
    }

    // Three passes, best match first: the exact language, the neutral form of its primary
    // language, then the first stored one that shares the primary language. If 0x0C07 is requested
    // and 0x0409 and 0x0407 are stored, neither 0x0C07 nor the neutral 0x0007 is found, and the
    // last pass picks 0x0407, whose primary language is also 0x07.
    for (const WORD language : stored.languages)
    {
        if (language == requested)
            return language;
    }
    const WORD neutralOfPrimary = MAKELANGID(PRIMARYLANGID(requested), SUBLANG_NEUTRAL);
    for (const WORD language : stored.languages)
    {
        if (language == neutralOfPrimary)
            return language;
    }
    for (const WORD language : stored.languages)
    {
        if (PRIMARYLANGID(language) == PRIMARYLANGID(requested))
            return language;
    }
    ::SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return std::nullopt;
}

// A null resource comes from a failed find, whose last error is left as it is. Nothing has to be
// released later: a locked resource lives as long as its module.
ResourceData LockFoundResource(HMODULE module, HRSRC resource)
{
    if (resource == nullptr)
        return {};
    const HGLOBAL loaded = ::LoadResource(module, resource);
    if (loaded == nullptr)
        return {};
    const void* data = ::LockResource(loaded);
    if (data == nullptr)
        return {};
    ResourceData result;
    result.handle = loaded;
    result.data = static_cast<const BYTE*>(data);
    result.size = ::SizeofResource(module, resource);
    return result;
}
} // namespace

std::wstring ResourceId::ToString() const
{
    if (!text.empty())
        return text;
    return L"#" + std::to_wstring(static_cast<std::uint32_t>(id));
}

// Text wins over the number whenever it is not empty. The pointer then leads into this object and
// is valid only while the object lives unchanged; otherwise it is a number in pointer form and
// must not be read through.
const wchar_t* ResourceId::AsResourceArgument() const
{
    if (!text.empty())
        return text.c_str();
    return MAKEINTRESOURCEW(static_cast<WORD>(id));
}

// A null module stands for the executable of the process.
ResourceLocation::ResourceLocation(HMODULE module, ResourceId type, ResourceId name)
    : module(module != nullptr ? module : ::GetModuleHandleW(nullptr))
    , type(std::move(type))
    , name(std::move(name))
{
}

ResourceLocation::ResourceLocation(HMODULE module, ResourceId type, ResourceId name, WORD language)
    : ResourceLocation(module, std::move(type), std::move(name))
{
    this->language = language;
}

ResourceData LockResourceData(HMODULE module, const wchar_t* type, const wchar_t* name)
{
    // FindResourceW takes the name before the type, FindResourceExW the type before the name.
    return LockFoundResource(module, ::FindResourceW(module, name, type));
}

ResourceData LockResourceData(HMODULE module, const wchar_t* type, const wchar_t* name, WORD language)
{
    return LockFoundResource(module, ::FindResourceExW(module, type, name, language));
}

ResourceData LoadResourceData(const ResourceLocation& location)
{
    const wchar_t* type = location.type.AsResourceArgument();
    const wchar_t* name = location.name.AsResourceArgument();
    if (!location.language)
        return LockResourceData(location.module, type, name);

    const std::optional<WORD> stored = ChooseStoredLanguage(location.module, type, name, *location.language);
    if (!stored)
        return {};
    return LockResourceData(location.module, type, name, *stored);
}

// With a backslash as separator the result looks like C:\app\a.dll\resType:#10\resID:#101. If the
// module path cannot be had, the text starts at resType.
std::wstring DescribeResourceLocation(const ResourceLocation& location, wchar_t separator)
{
    wchar_t modulePath[kModulePathCapacity] = {};
    std::wstring text;
    // A path longer than the buffer is cut, and wcsnlen stops at the capacity even if no
    // terminator was written.
    if (::GetModuleFileNameW(location.module, modulePath, kModulePathCapacity) != 0)
        text.assign(modulePath, ::wcsnlen(modulePath, kModulePathCapacity));
    if (!text.empty())
        text += separator;
    text += L"resType:" + location.type.ToString();
    text += separator;
    text += L"resID:" + location.name.ToString();
    if (location.language)
    {
        text += separator;
        text += L"lcid:" + IntToWString(*location.language);
    }
    return text;
}

boost::shared_ptr<std::istream> CreateStreamFromResource(const ResourceLocation& location, int exceptionMask)
{
    const ResourceData resource = LoadResourceData(location);
    if (resource.data == nullptr)
    {
        // Taken first, since describing the location calls Windows again and could overwrite it.
        const DWORD error = ::GetLastError();
        BOOST_THROW_EXCEPTION(AppResourceError("Failed to load resource",
                                               std::error_code(static_cast<int>(error), std::system_category()))
                              << tag_errinfo_path(DescribeResourceLocation(location, kSeparatorForErrors)));
    }

    const char* begin = reinterpret_cast<const char*>(resource.data);
    const auto stream = boost::make_shared<ResourceStream>(begin, begin + resource.size);
    if (exceptionMask != 0)
        stream->exceptions(static_cast<std::ios_base::iostate>(exceptionMask));
    return stream;
}

} // namespace jvtlib
