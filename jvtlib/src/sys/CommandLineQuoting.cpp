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

    CString quoted;
    quoted.reserve(argument.size() + 2);
    for (const wchar_t character : argument)
    {
        if (character == L'"')
            quoted += L'\\';
        quoted += character;
    }
    if (quoted.find_first_of(kCommandLineBlanks) != CString::npos)
    {
        if (quoted.back() == L'\\')
            quoted += L'\\';
        quoted.insert(quoted.begin(), L'"');
        quoted += L'"';
    }
    return quoted;
}

} // namespace jvtlib
