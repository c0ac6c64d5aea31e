// The end-of-file data block of the installation-ID reader: UTF-16LE text between "##DATA##"
// and "##ENDDATA##" in the last 64 KiB of a file, "name=value&..." with "%" escapes.
#include "InstIdReader.h"

#include <jvtlib/io/CreateFileWithRetry.h>
#include <jvtlib/text/StringUtils.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr DWORD kWindowBytes = 0x10000;
// Each marker is kept with another first character and completed in a local copy when a
// search begins, so that no search can find the program's own constants.
constexpr wchar_t kStartMarkerDisguised[] = L"_#DATA##";
constexpr wchar_t kEndMarkerDisguised[] = L"_#ENDDATA##";
constexpr wchar_t kMarkerFirstCharacter = L'#';
constexpr wchar_t kPartSeparator = L'&';
constexpr wchar_t kNameValueSeparator = L'=';
constexpr wchar_t kEscape = L'%';
constexpr std::size_t kEscapeDigits = 2;

template <std::size_t Size>
struct Marker
{
    explicit Marker(const wchar_t (&disguised)[Size])
    {
        std::copy(disguised, disguised + Size, text);
        text[0] = kMarkerFirstCharacter;
    }
    // UTF-16LE without the terminator: wchar_t is one little-endian UTF-16 unit here.
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(text); }
    static constexpr std::size_t ByteCount() { return (Size - 1) * sizeof(wchar_t); }

    wchar_t text[Size];
};

HRESULT LastErrorResult()
{
    return HRESULT_FROM_WIN32(::GetLastError());
}

// One escape's two units, read as the C library's "%x" reads them: leading blanks and a sign
// are taken, reading stops at the first unit that is not a hexadecimal digit, and no digit
// gives U+0000. Only a pair of blanks is invalid.
bool DecodeEscape(const wchar_t* pair, wchar_t& unit)
{
    const wchar_t digits[kEscapeDigits + 1] = {pair[0], pair[1], L'\0'};
    unsigned value = 0;
    if (std::swscanf(digits, L"%x", &value) == EOF)
        return false;
    unit = static_cast<wchar_t>(value & 0xFFFF);
    return true;
}
} // namespace

const std::uint8_t* FindBytes(const std::uint8_t* buffer, std::size_t length, const std::uint8_t* pattern,
                              std::size_t patternLength)
{
    if (length < patternLength)
        return nullptr;
    const std::uint8_t* end = buffer + length;
    const std::uint8_t* found = std::search(buffer, end, pattern, pattern + patternLength);
    return found != end || patternLength == 0 ? found : nullptr;
}

HRESULT ReadInstIdDataBlock(const wchar_t* path, InstIdPropertyMap& properties)
{
    CAtlFile file;
    HRESULT result = jvtlib::CreateFileWithRetry(file, path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (FAILED(result))
        return result;
    CString text;
    result = ReadTrailingDataBlock(file, text);
    if (FAILED(result))
        return result;
    return ParseInstIdData(properties, text) ? S_OK : HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
}

HRESULT ReadTrailingDataBlock(HANDLE file, CString& text)
{
    text.clear();
    LARGE_INTEGER distance = {};
    distance.QuadPart = -static_cast<LONGLONG>(kWindowBytes);
    // A file shorter than the window fails here with ERROR_NEGATIVE_SEEK.
    if (!::SetFilePointerEx(file, distance, nullptr, FILE_END))
        return LastErrorResult();

    std::vector<std::uint8_t> window(kWindowBytes);
    DWORD read = 0;
    if (!::ReadFile(file, window.data(), kWindowBytes, &read, nullptr))
        return LastErrorResult();
    if (read < kWindowBytes)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);

    const Marker startMarker(kStartMarkerDisguised);
    const Marker endMarker(kEndMarkerDisguised);
    const std::uint8_t* const windowEnd = window.data() + window.size();
    const std::uint8_t* start = FindBytes(window.data(), window.size(), startMarker.Bytes(), startMarker.ByteCount());
    if (start == nullptr)
        return kInstIdNotFound;
    const std::uint8_t* const textStart = start + startMarker.ByteCount();
    const std::uint8_t* const textEnd = FindBytes(textStart, static_cast<std::size_t>(windowEnd - textStart),
                                                  endMarker.Bytes(), endMarker.ByteCount());
    if (textEnd == nullptr)
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

    const std::size_t units = static_cast<std::size_t>(textEnd - textStart) / sizeof(wchar_t);
    text.resize(units);
    std::memcpy(text.data(), textStart, units * sizeof(wchar_t));
    return S_OK;
}

bool ParseInstIdData(InstIdPropertyMap& properties, const CString& text)
{
    properties.clear();
    std::vector<CString> parts;
    jvtlib::SplitString(parts, text, kPartSeparator, false);
    for (const CString& part : parts)
    {
        CString encodedName;
        CString encodedValue;
        jvtlib::SplitAtFirst(&encodedName, &encodedValue, part, kNameValueSeparator, false);
        CString name;
        CString value;
        if (!PercentDecode(name, encodedName) || !PercentDecode(value, encodedValue))
            return false;
        properties[name] = value;
    }
    return true;
}

bool PercentDecode(CString& out, const CString& text)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != kEscape)
        {
            out += text[i];
            continue;
        }
        wchar_t unit = L'\0';
        if (text.size() - i - 1 < kEscapeDigits || !DecodeEscape(text.data() + i + 1, unit))
            return false;
        out += unit;
        i += kEscapeDigits;
    }
    return true;
}
