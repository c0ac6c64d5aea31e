/*
 * Builds the RTF for a message box from wide strings. BuildMessageBoxRtf passes text that is
 * already RTF through and otherwise wraps an escaped headline and body in one group. Escaping
 * works on UTF-8 bytes: the bytes of a multi-byte character are all above 0x7F, so none can be
 * mistaken for a brace or backslash.
 */
#include <jvtlib/ui/RtfText.h>

#include <jvtlib/text/Utf8.h>

namespace jvtlib
{

void AppendRtfEscaped(std::string& out, const std::string& utf8)
{
    for (const char byte : utf8)
    {
        switch (byte)
        {
        case '\t': out += "\\tab "; break;
        case '\n': out += "\\par "; break;
        // Dropped, so a "\r\n" pair gives one \par, from the '\n' alone.
        case '\r': break;
        case '\\': out += "\\\\"; break;
        case '{': out += "\\{"; break;
        case '}': out += "\\}"; break;
        default: out += byte; break;
        }
    }
}

std::string RtfEscapeText(const std::wstring& text)
{
    const std::string utf8 = WideToUtf8(text);
    std::string escaped;
    if (utf8.empty())
        return escaped;
    escaped.reserve(utf8.size() + utf8.size() / 2);
    AppendRtfEscaped(escaped, utf8);
    return escaped;
}

std::string BuildMessageBoxRtf(const std::wstring& headline, const std::wstring& text)
{
    // Text shorter than six characters compares unequal and is treated as plain.
    if (text.compare(0, 6, L"{\\rtf1") == 0 || text.compare(0, 6, L"{\\urtf") == 0)
        return WideToUtf8(text);
    std::string rtf = "{\\urtf";
    if (!headline.empty())
        rtf += "{\\b " + RtfEscapeText(headline) + "}\\par\\par";
    rtf += " " + RtfEscapeText(text) + "\\par  }";
    return rtf;
}

} // namespace jvtlib
