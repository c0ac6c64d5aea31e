#include <jvtlib/sys/CommandLineQuoting.h>

namespace jvtlib
{
namespace
{
// CR is missing on purpose: the C runtime does not split arguments at it.
constexpr wchar_t kArgvSpecialCharacters[] = L" \t\n\v\"";
// VT is missing on purpose: the installer's command line never needed it quoted.
constexpr wchar_t kCommandLineBlanks[] = L" \t\r\n";
} // namespace

std::wstring QuoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(kArgvSpecialCharacters) == std::wstring::npos)
        return argument;

    std::wstring quoted(1, L'"');
    std::wstring::size_type position = 0;
    for (;;)
    {
        std::wstring::size_type backslashes = 0;
        while (position < argument.size() && argument[position] == L'\\')
        {
            ++backslashes;
            ++position;
        }
        if (position == argument.size())
        {
            // They stand before the closing quote: each must be escaped.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[position] == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        quoted += argument[position];
        ++position;
    }
    quoted += L'"';
    return quoted;
}

CString QuoteCommandLineArgument(const CString& argument)
{
    if (argument.empty())
        return L"\"\"";

    // The installer's runtime reads n backslashes before a double quote as n / 2 backslashes,
    // and an odd one as the escape of that quote: those runs are doubled, plus one for the quote.
    CString quoted;
    quoted.reserve(argument.size() + 2);
    CString::size_type backslashes = 0;
    for (const wchar_t character : argument)
    {
        if (character == L'"')
            quoted.append(backslashes + 1, L'\\');
        backslashes = character == L'\\' ? backslashes + 1 : 0;
        quoted += character;
    }
    if (argument.find_first_of(kCommandLineBlanks) != CString::npos)
    {
        // The closing quote would be escaped by the backslashes that end the argument.
        quoted.append(backslashes, L'\\');
        quoted.insert(quoted.begin(), L'"');
        quoted += L'"';
    }
    return quoted;
}

} // namespace jvtlib
