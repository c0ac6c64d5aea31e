#pragma once
// Plain text as RTF for the rich edit control: UTF-8 bytes with the RTF specials escaped,
// inside "{\urtf" (which marks the RTF as UTF-8 for Rich Edit).
#include <string>

namespace jvtlib
{

// TAB as \tab, LF as \par, CR dropped, backslash and braces escaped, every other byte (the
// bytes of non-ASCII characters too) as it is. Empty when the text is not valid UTF-16.
std::string RtfEscapeText(const std::wstring& text);
void AppendRtfEscaped(std::string& out, const std::string& utf8);

// The message box's body: RTF text ("{\rtf1" or "{\urtf" at its start) as it is, without the
// headline; otherwise the headline in bold and a blank line, then the text.
std::string BuildMessageBoxRtf(const std::wstring& headline, const std::wstring& text);

} // namespace jvtlib
