/*
 * Small helpers for wide text: prefix tests, a case-blind ordering, printf-style formatting and
 * splitting at a separator. FormatString is the base of the number and error texts, and Part cuts
 * and optionally trims the pieces for both split functions. No state is kept between calls;
 * results are returned or written through the caller's pointers and vector.
 */
#include <jvtlib/text/StringUtils.h>

#include <jvtlib/io/SystemErrorText.h>

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <stdio.h>
#include <string.h>

namespace jvtlib
{
namespace
{
// Error codes above this are HRESULTs and read better in hexadecimal.
constexpr std::uint32_t kLargestDecimalErrorCode = 0xFFFF;

bool StartsWithPrefix(const CString& text, const wchar_t* prefix, std::size_t prefixLength, bool caseSensitive)
{
    // substr stops at the end of the text, so a text shorter than the prefix gives a shorter head
    // and compares unequal. An empty prefix matches any text.
    const CString head = text.substr(0, prefixLength);
    if (caseSensitive)
        return head.compare(0, CString::npos, prefix, prefixLength) == 0;
    return _wcsicmp(head.c_str(), prefix) == 0;
}

void TrimInPlace(CString& text)
{
    // The end is found first and bounds the search from the front, so a text of nothing but spaces
    // ends as 0, 0 and becomes empty.
    std::size_t end = text.size();
    while (end > 0 && std::iswspace(text[end - 1]))
        --end;
    std::size_t begin = 0;
    while (begin < end && std::iswspace(text[begin]))
        ++begin;
    text = text.substr(begin, end - begin);
}

CString Part(const CString& text, std::size_t begin, std::size_t end, bool trim)
{
    CString part = text.substr(begin, end - begin);
    if (trim)
        TrimInPlace(part);
    return part;
}
} // namespace

bool StartsWith(const CString& text, const wchar_t* prefix, bool caseSensitive)
{
    if (prefix == nullptr)
        return true;
    return StartsWithPrefix(text, prefix, std::wcslen(prefix), caseSensitive);
}

bool StartsWith(const CString& text, const CString& prefix, bool caseSensitive)
{
    return StartsWithPrefix(text, prefix.c_str(), prefix.size(), caseSensitive);
}

// As the order of a sorted container this makes keys that differ only in case the same key.
bool CStringLessNoCase::operator()(const CString& left, const CString& right) const
{
    return _wcsicmp(left.c_str(), right.c_str()) < 0;
}

CString FormatString(const wchar_t* format, ...)
{
    // _vscwprintf and _vsnwprintf are msvcrt's own (mingw's ANSI stdio replaces only the
    // standard names), so %s takes a wide string and %I64d works as with MSVC.
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measureArguments;
    // Measuring uses up an argument list, so it gets its own copy and the original stays fresh for
    // the real formatting.
    va_copy(measureArguments, arguments);
    const int length = _vscwprintf(format, measureArguments);
    va_end(measureArguments);
    CString text;
    if (length > 0)
    {
        // Room for the terminator that _vsnwprintf writes.
        text.resize(static_cast<std::size_t>(length) + 1);
        const int written = _vsnwprintf(text.data(), text.size(), format, arguments);
        text.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    }
    va_end(arguments);
    return text;
}

CString FormatErrorText(std::uint32_t code)
{
    // 5 ends as " (5)", 0x80070005 as " (0x80070005)".
    const CString number = code > kLargestDecimalErrorCode ? FormatString(L" (0x%X)", code)
                                                           : FormatString(L" (%d)", static_cast<int>(code));
    return GetSystemErrorText(code) + number;
}

// Cuts at the first separator only: "a=b=c" gives "a" and "b=c". Without a separator the whole
// text goes left, right is cleared and the result is false. Either pointer may be null; left is
// written before right is cut, so it must not point at text itself.
bool SplitAtFirst(CString* left, CString* right, const CString& text, wchar_t separator, bool trim)
{
    const std::size_t position = text.find(separator);
    if (position == CString::npos)
    {
        if (left != nullptr)
            *left = Part(text, 0, text.size(), trim);
        if (right != nullptr)
            right->clear();
        return false;
    }
    if (left != nullptr)
        *left = Part(text, 0, position, trim);
    if (right != nullptr)
        *right = Part(text, position + 1, text.size(), trim);
    return true;
}

// Appends to parts without clearing it and returns how many were added. "a,,b," adds "a", "" and
// "b" and returns 3; an empty text adds nothing.
int SplitString(std::vector<CString>& parts, const CString& text, wchar_t separator, bool trim)
{
    int count = 0;
    std::size_t begin = 0;
    for (std::size_t position = text.find(separator); position != CString::npos;
         position = text.find(separator, begin))
    {
        parts.push_back(Part(text, begin, position, trim));
        ++count;
        begin = position + 1;
    }
    // A trailing separator leaves nothing behind it and adds no empty part.
    if (begin < text.size())
    {
        parts.push_back(Part(text, begin, text.size(), trim));
        ++count;
    }
    return count;
}

std::wstring IntToWString(int value)
{
    return FormatString(L"%d", value);
}

} // namespace jvtlib
