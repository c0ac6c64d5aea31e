// The dispatcher and the resource carrier of the installation-ID reader.
#include "InstIdReader.h"

#include <jvtlib/io/CreateFileWithRetry.h>
#include <jvtlib/io/FileView.h>
#include <jvtlib/io/SystemFile.h>
#include <jvtlib/text/Utf8.h>

#include <cstring>
#include <exception>
#include <new>
#include <system_error>

namespace
{
// Executables are mapped up to this size: resources lie near the start.
constexpr std::uint64_t kMaxMappedPeBytes = 0x6400000;
constexpr std::uint8_t kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr char kMzSignature[] = {'M', 'Z'};
const wchar_t* const kIdentifierPrefixes[] = {L"ZBL", L"ZB_"};
constexpr std::size_t kIdentifierPrefixLength = 3;

// Tells the three named carriers from everything else. The enumeration has a fixed underlying
// type, so a caller can pass Auto or a number without a name, such as 7; both give false and lead
// to the automatic choice.
bool IsInstIdSource(InstIdSource source)
{
    return source == InstIdSource::Resources || source == InstIdSource::DataBlock
        || source == InstIdSource::MsiProperties;
}

HRESULT ReadCarrier(const wchar_t* path, InstIdPropertyMap& properties, InstIdSource source)
{
    switch (source)
    {
    case InstIdSource::Resources:
        return ReadInstIdResources(path, properties);
    case InstIdSource::DataBlock:
        return ReadInstIdDataBlock(path, properties);
    // Reached only with MsiProperties, because the dispatcher asks IsInstIdSource first; without
    // that check Auto would be read as a package. A new carrier has to be added to both functions.
    default:
        return ReadMsiInstIdProperties(path, properties);
    }
}

// Opens the file for reading and maps its start; fails with ERROR_RESOURCE_DATA_NOT_FOUND
// unless it begins with "MZ".
HRESULT MapExecutable(const wchar_t* path, CAtlFile& file, jvtlib::FileView& view)
{
    // Sharing for reading only makes the open fail while another process holds the file open for
    // writing.
    HRESULT result = jvtlib::CreateFileWithRetry(file, path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (FAILED(result))
        return result;
    result = view.Map(file, kMaxMappedPeBytes);
    if (FAILED(result))
        return result;
    // A view is at least one page long, so the two bytes can be read even from a tiny file.
    if (std::memcmp(view.Data(), kMzSignature, sizeof(kMzSignature)) != 0)
        return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
    return S_OK;
}

// The comparison stops at a terminator, so a name shorter than the prefix is not read past its
// end: "ZB" fails, "ZBL1" and "ZB_X" pass, and "zbl1" fails because case counts.
bool IsIdentifierName(const wchar_t* name)
{
    for (const wchar_t* prefix : kIdentifierPrefixes)
        if (std::wcsncmp(name, prefix, kIdentifierPrefixLength) == 0)
            return true;
    return false;
}

struct NameCollection
{
    std::vector<CString>* names;
    // Tells a stop made by the callback from a failure of the enumeration itself; both make
    // EnumResourceNamesW return FALSE.
    bool outOfMemory;
};

BOOL CALLBACK CollectIdentifierName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR context) noexcept
{
    auto& collection = *reinterpret_cast<NameCollection*>(context);
    // An integer id arrives as a small number in place of a pointer, so it must be ruled out
    // before the name is read as a string. TRUE moves on to the next resource.
    if (IS_INTRESOURCE(name) || !IsIdentifierName(name))
        return TRUE;
    try
    {
        collection.names->push_back(name);
        return TRUE;
    }
    catch (const std::bad_alloc&)
    {
        // Nothing may leave an OS callback: the enumeration stops and reports it.
        collection.outOfMemory = true;
        return FALSE;
    }
}
} // namespace

HRESULT CurrentExceptionToResult() noexcept
{
    // Throwing the current exception again lets one function sort its type for every catch (...)
    // block that calls it. With no exception being handled, the bare throw would end the program.
    try
    {
        throw;
    }
    catch (const std::system_error& error)
    {
        // Only the system category holds Windows error codes; a number from another category, such
        // as an errno value, would name an unrelated error.
        if (error.code().category() != std::system_category())
            return E_FAIL;
        const int code = error.code().value();
        // A code of 0 would turn a failure into success.
        if (code == 0)
            return E_FAIL;
        // Code 5 becomes 0x80070005, while a code that already is 0x80070005 is negative as an int
        // and is returned unchanged.
        return code < 0 ? static_cast<HRESULT>(code) : HRESULT_FROM_WIN32(static_cast<DWORD>(code));
    }
    catch (...)
    {
        return E_FAIL;
    }
}

HRESULT ReadInstIdProperties(const wchar_t* path, InstIdPropertyMap& properties, InstIdSource source,
                             InstIdSource* used, std::uint32_t flags)
{
    HRESULT result = E_FAIL;
    try
    {
        if (used != nullptr)
            *used = source;
        if (IsInstIdSource(source))
        {
            result = ReadCarrier(path, properties, source);
        }
        else
        {
            // Here and below the carrier is stored before it is tried, so after a failure or an
            // exception the caller still learns where it happened. If IsCompoundFile throws, that
            // is MsiProperties.
            if (used != nullptr)
                *used = InstIdSource::MsiProperties;
            if (IsCompoundFile(path))
            {
                result = ReadMsiInstIdProperties(path, properties);
            }
            else
            {
                if (used != nullptr)
                    *used = InstIdSource::Resources;
                result = ReadInstIdResources(path, properties);
                // Only this code leads on to the data block; any other failure of the resource
                // reader is returned as it is.
                if (result == kInstIdNotFound)
                {
                    if (used != nullptr)
                        *used = InstIdSource::DataBlock;
                    result = ReadInstIdDataBlock(path, properties);
                }
            }
        }
        // The result code is not worked out again: a package whose wanted names are all empty
        // gives S_OK with an empty map.
        if (SUCCEEDED(result) && (flags & kInstIdDropEmptyValues) != 0)
            properties = DropEmptyValues(properties);
    }
    catch (...)
    {
        result = CurrentExceptionToResult();
    }
    return result;
}

HRESULT ReadInstIdResources(const wchar_t* path, InstIdPropertyMap& properties)
{
    properties.clear();
    std::vector<CString> names;
    HRESULT result = EnumInstIdResourceNames(path, names);
    if (FAILED(result))
        return result;
    // Each name opens and maps the file anew. The first resource that cannot be read ends the
    // loop, and the entries before it stay in the map.
    for (const CString& name : names)
    {
        CStringA bytes;
        result = ReadRcDataFromPe(path, name.c_str(), &bytes, nullptr);
        if (FAILED(result))
            return result;
        // The resources are filled in place, so the text ends at the first zero byte.
        properties[name] = jvtlib::Utf8ToCStringW(bytes.c_str(), -1);
    }
    // The enumeration also succeeds when the file has RCDATA resources but none with a matching
    // name; that case becomes kInstIdNotFound here.
    return properties.empty() ? kInstIdNotFound : S_OK;
}

bool IsCompoundFile(const wchar_t* path)
{
    jvtlib::FileDeviceIn<char> file(path);
    char head[sizeof(kCompoundFileSignature)] = {};
    std::int64_t got = 0;
    // One read may give fewer bytes than asked for, so reading goes on until the whole signature
    // length is there. A file that ends earlier cannot match.
    while (got < static_cast<std::int64_t>(sizeof(head)))
    {
        const std::int64_t read = file.read(head + got, static_cast<std::int64_t>(sizeof(head)) - got);
        if (read == 0)
            return false;
        got += read;
    }
    return std::memcmp(head, kCompoundFileSignature, sizeof(head)) == 0;
}

HRESULT EnumInstIdResourceNames(const wchar_t* path, std::vector<CString>& names)
{
    names.clear();
    CAtlFile file;
    jvtlib::FileView view;
    const HRESULT result = MapExecutable(path, file, view);
    if (FAILED(result))
        return result;
    NameCollection collection{&names, false};
    if (!::EnumResourceNamesW(view.AsDataModule(), RT_RCDATA, &CollectIdentifierName,
                              reinterpret_cast<LONG_PTR>(&collection)))
    {
        // The error is fetched before any other call can replace it, but the callback's own flag
        // is judged first, since a stop for lack of memory must not be taken for a missing
        // resource.
        const DWORD error = ::GetLastError();
        if (collection.outOfMemory)
            return E_OUTOFMEMORY;
        // A file without any RCDATA resource, or without any resource at all, has no
        // identifier resource either.
        if (error == ERROR_RESOURCE_TYPE_NOT_FOUND || error == ERROR_RESOURCE_DATA_NOT_FOUND)
            return kInstIdNotFound;
        return HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

HRESULT ReadRcDataFromPe(const wchar_t* path, const wchar_t* name, CStringA* bytes, DWORD* size)
{
    if (bytes != nullptr)
        bytes->clear();
    if (size != nullptr)
        *size = 0;
    CAtlFile file;
    jvtlib::FileView view;
    const HRESULT result = MapExecutable(path, file, view);
    if (FAILED(result))
        return result;

    const HMODULE module = view.AsDataModule();
    ::SetLastError(ERROR_SUCCESS);
    const HRSRC resource = ::FindResourceW(module, name, RT_RCDATA);
    const HGLOBAL loaded = resource != nullptr ? ::LoadResource(module, resource) : nullptr;
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    const DWORD length = data != nullptr ? ::SizeofResource(module, resource) : 0;
    if (data == nullptr || length == 0)
    {
        // The last error was cleared before the lookup, so a zero here means that no step failed
        // and the resource is merely empty: S_OK with no bytes and size 0.
        const DWORD error = ::GetLastError();
        return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : S_OK;
    }
    // The data pointer leads into the mapped view, which ends with this function, so the bytes are
    // copied out now.
    if (bytes != nullptr)
        bytes->assign(static_cast<const char*>(data), length);
    if (size != nullptr)
        *size = length;
    return S_OK;
}

InstIdPropertyMap DropEmptyValues(const InstIdPropertyMap& properties)
{
    InstIdPropertyMap kept;
    for (const auto& [name, value] : properties)
        if (!value.empty())
            kept.emplace(name, value);
    return kept;
}
