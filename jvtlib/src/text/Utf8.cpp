#include <jvtlib/text/Utf8.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <codecvt>
#include <cstring>
#include <cwchar>
#include <locale>
#include <stdexcept>

namespace jvtlib
{
namespace
{
// UTF-8 needs at most four bytes for a UTF-16 unit (three, but a surrogate pair of two units
// takes four bytes, so four per unit is a safe bound).
constexpr std::size_t kMaxUtf8BytesPerUnit = 4;

// Lead byte 0xED followed by 0xA0 to 0xBF encodes U+D800 to U+DFFF, which UTF-8 excludes.
constexpr unsigned char kSurrogateLeadByte = 0xED;
constexpr unsigned char kFirstSurrogateContinuation = 0xA0;

bool HoldsEncodedSurrogate(const char* first, const char* last)
{
    for (const char* byte = first; byte + 1 < last; ++byte)
    {
        if (static_cast<unsigned char>(byte[0]) == kSurrogateLeadByte &&
            static_cast<unsigned char>(byte[1]) >= kFirstSurrogateContinuation)
            return true;
    }
    return false;
}

// wstring_convert is deprecated since C++17 but still the standard's only UTF-8 <-> UTF-16
// converter; the deprecation is silenced here only. libstdc++'s converter stops without an
// error at an incomplete sequence at the end of the input and accepts encoded surrogates, so
// both are checked here: malformed input must give an empty result, not a shortened one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using Utf8Converter = std::wstring_convert<std::codecvt_utf8_utf16<wchar_t>>;

std::string ToUtf8(const wchar_t* first, const wchar_t* last)
{
    try
    {
        Utf8Converter converter;
        std::string result = converter.to_bytes(first, last);
        if (converter.converted() != static_cast<std::size_t>(last - first))
            return std::string();
        return result;
    }
    catch (const std::range_error&)
    {
        return std::string();
    }
}

std::wstring FromUtf8(const char* first, const char* last)
{
    if (HoldsEncodedSurrogate(first, last))
        return std::wstring();
    try
    {
        Utf8Converter converter;
        std::wstring result = converter.from_bytes(first, last);
        if (converter.converted() != static_cast<std::size_t>(last - first))
            return std::wstring();
        return result;
    }
    catch (const std::range_error&)
    {
        return std::wstring();
    }
}
#pragma GCC diagnostic pop
} // namespace

std::string WideToUtf8(const std::wstring& text)
{
    return ToUtf8(text.data(), text.data() + text.size());
}

std::string WideToUtf8(const wchar_t* text)
{
    if (text == nullptr)
        return std::string();
    return ToUtf8(text, text + std::wcslen(text));
}

std::wstring Utf8ToWide(const std::string& text)
{
    return FromUtf8(text.data(), text.data() + text.size());
}

std::wstring Utf8ToWide(const char* text)
{
    if (text == nullptr)
        return std::wstring();
    return FromUtf8(text, text + std::strlen(text));
}

CString Utf8ToCStringW(const char* text, int length)
{
    if (text == nullptr || length == 0 || text[0] == '\0')
        return CString();
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    // Every UTF-8 byte yields at most one UTF-16 unit.
    CString result(static_cast<std::size_t>(length), L'\0');
    const int converted = ::MultiByteToWideChar(CP_UTF8, 0, text, length, result.data(), length);
    result.resize(converted > 0 ? static_cast<std::size_t>(converted) : 0);
    return result;
}

CStringA WideToUtf8CStringA(const wchar_t* text, int length)
{
    if (text == nullptr || length == 0 || text[0] == L'\0')
        return CStringA();
    if (length < 0)
        length = static_cast<int>(std::wcslen(text));
    const std::size_t capacity = static_cast<std::size_t>(length) * kMaxUtf8BytesPerUnit;
    CStringA result(capacity, '\0');
    const int converted = ::WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(),
                                                static_cast<int>(std::min<std::size_t>(capacity, INT_MAX)),
                                                nullptr, nullptr);
    result.resize(converted > 0 ? static_cast<std::size_t>(converted) : 0);
    return result;
}

} // namespace jvtlib
