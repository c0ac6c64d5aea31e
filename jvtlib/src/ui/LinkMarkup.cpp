#include <jvtlib/ui/LinkMarkup.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/regex.hpp>

#include <exception>

namespace jvtlib
{
namespace
{
// In Boost's format syntax a doubled backslash writes one.
constexpr char kLinkFormat[] = "{\\\\v HYPERLINK \"$2\"}$1{\\\\v *ZBLINKEND}";
constexpr wchar_t kWordJoiner = L'\u2060';
} // namespace

std::string LinkMarkupToRtf(const std::string& rtf)
{
    std::string result = rtf;
    try
    {
        // A dot matches line ends too.
        static const boost::regex hashForm("#LINK#(.*?)#(.*?)##", boost::regex::perl | boost::regex::mod_s);
        static const boost::regex angleForm("<LINK\\s+(.*?)\\|(.*?)>", boost::regex::perl | boost::regex::mod_s);
        result = boost::regex_replace(result, hashForm, kLinkFormat, boost::format_all);
        result = boost::regex_replace(result, angleForm, kLinkFormat, boost::format_all);
    }
    catch (const std::exception&)
    {
        // The links stay as markup text; the rest of the text is shown as it is.
    }
    return result;
}

std::wstring EscapeLinkMarkup(const std::wstring& text)
{
    std::wstring escaped = text;
    boost::algorithm::replace_all(escaped, L"#LINK#", std::wstring(L"#") + kWordJoiner + L"LINK#");
    boost::algorithm::replace_all(escaped, L"<LINK", std::wstring(L"<") + kWordJoiner + L"LINK");
    return escaped;
}

} // namespace jvtlib
