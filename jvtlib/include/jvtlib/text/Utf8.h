#pragma once
// Conversions between UTF-16 and UTF-8. Two families: the standard-string pair rejects
// malformed input with an empty result; the framework-string pair converts through the
// system and never fails (a failed call gives empty text).
#include <mfc/AfxString.h>

#include <string>

namespace jvtlib
{

// Empty on malformed input (an unpaired surrogate), which looks like the result of empty input.
std::string WideToUtf8(const std::wstring& text);
std::string WideToUtf8(const wchar_t* text);

// Empty on malformed UTF-8, which looks like the result of empty input.
std::wstring Utf8ToWide(const std::string& text);
std::wstring Utf8ToWide(const char* text);

// A negative length converts up to the first NUL; an explicit length keeps NUL units inside
// the text. Null, a length of 0 or a text that begins with NUL give empty text.
CString Utf8ToCStringW(const char* text, int length);
CStringA WideToUtf8CStringA(const wchar_t* text, int length);

} // namespace jvtlib
