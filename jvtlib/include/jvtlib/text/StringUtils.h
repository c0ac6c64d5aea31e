#pragma once
// Prefix test, case-insensitive order, printf-style formatting and splitting of wide text.
#include <mfc/AfxString.h>

#include <cstdint>
#include <string>
#include <vector>

namespace jvtlib
{

// Compares the start of the text with the prefix: ordinally, or with _wcsicmp (the process
// locale's case folding). An empty or null prefix always matches.
bool StartsWith(const CString& text, const wchar_t* prefix, bool caseSensitive);
bool StartsWith(const CString& text, const CString& prefix, bool caseSensitive);

// Orders keys ignoring case (_wcsicmp), so keys that differ only in case are one key.
struct CStringLessNoCase
{
    bool operator()(const CString& left, const CString& right) const;
};

// Formats like CString::Format: the runtime's wide printf family, in which %s takes a wide
// string and %I64d a 64-bit number. An invalid format gives empty text.
CString FormatString(const wchar_t* format, ...);

// The system text of the code followed by " (%d)" for a Win32 code, or by " (0x%X)" for a
// code above 0xFFFF (an HRESULT).
CString FormatErrorText(std::uint32_t code);

// Splits at the first separator. Found: left and right get the text before and after it.
// Not found (or empty text): left gets the whole text, right gets empty text. Either pointer
// may be null. With trim, white space is removed at both ends of each part written.
bool SplitAtFirst(CString* left, CString* right, const CString& text, wchar_t separator, bool trim);

// Appends the parts of the text to the vector, which is not cleared. Empty parts between
// separators count; a trailing separator adds no empty part; empty text adds nothing.
// Returns the number of parts appended.
int SplitString(std::vector<CString>& parts, const CString& text, wchar_t separator, bool trim);

// The decimal text of the value.
std::wstring IntToWString(int value);

} // namespace jvtlib
