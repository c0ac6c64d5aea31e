// The launcher's command line: options, the values they set and the arguments it forwards.
#include "App.h"

#include <jvtlib/io/Paths.h>

#include <boost/filesystem/path.hpp>

#include <cstdlib>
#include <cwctype>

namespace
{
struct AnswerName
{
    const wchar_t* text;
    OverwriteAnswer answer;
};

// No two names are equal ignoring case, so row order does not affect the result of either kind of
// comparison.
constexpr AnswerName kAnswerNames[] = {
    {L"Yes", OverwriteAnswer::Yes},
    {L"YesToAll", OverwriteAnswer::YesToAll},
    {L"No", OverwriteAnswer::No},
    {L"NoToAll", OverwriteAnswer::NoToAll},
    {L"Cancel", OverwriteAnswer::Cancel},
};

std::wstring ToLower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Only the first character decides: a path such as "/data" counts as an option, and a lone "-" is
// an option with an empty name.
bool IsOption(const std::wstring& argument)
{
    return !argument.empty() && (argument[0] == L'-' || argument[0] == L'/');
}

bool EndsWithSeparatorOrColon(const std::wstring& folder)
{
    return !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/' || folder.back() == L':');
}

bool StartsWithSeparator(const std::wstring& text)
{
    return !text.empty() && (text.front() == L'\\' || text.front() == L'/');
}
} // namespace

// On no match the answer is left untouched, so a caller's earlier value survives unrecognised
// text.
bool ParseOverwriteAnswer(const CString& text, OverwriteAnswer& answer, bool exact)
{
    for (const AnswerName& name : kAnswerNames)
    {
        const bool equal = exact ? text == name.text : _wcsicmp(text.c_str(), name.text) == 0;
        if (equal)
        {
            answer = name.answer;
            return true;
        }
    }
    return false;
}

bool CApp::ParseCommandLine()
{
    std::vector<std::wstring> arguments;
    // Index 0 is the program itself. A null entry becomes an empty argument, which is no option
    // and is therefore forwarded.
    for (int i = 1; i < __argc; ++i)
        arguments.emplace_back(__wargv[i] != nullptr ? __wargv[i] : L"");
    return ParseArguments(arguments);
}

// Stops with false only at "?"; options before it have already taken effect. An option that takes
// a value moves the index past it.
bool CApp::ParseArguments(const std::vector<std::wstring>& arguments)
{
    const std::size_t count = arguments.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::wstring& argument = arguments[i];
        if (!IsOption(argument))
        {
            m_forwardedArguments.push_back(argument);
            continue;
        }

        // The lower-cased name serves comparison only; what is forwarded keeps the user's
        // spelling.
        const std::wstring name = ToLower(argument.substr(1));
        // Only tells that another argument follows, not what it looks like: "-x -q" takes "-q" as
        // the folder.
        const bool hasValue = i + 1 < count;
        if (name == L"?")
            return false;
        if (name == L"x")
        {
            m_extractOnly = true;
            if (hasValue)
                m_extractFolder = arguments[++i];
        }
        else if (name == L"q" || name == L"qm" || name == L"qb" || name == L"qx")
        {
            // With several of these options the last one sets the level, but each is forwarded.
            m_uiLevel = name == L"q"    ? UiLevel::Silent
                        : name == L"qm" ? UiLevel::Minimal
                        : name == L"qb" ? UiLevel::Basic
                                        : UiLevel::Reduced;
            m_forwardedArguments.push_back(argument);
        }
        else if (name == L"l")
        {
            if (hasValue)
            {
                // Option and value are forwarded as a pair; a trailing "-l" without a value is
                // dropped.
                m_requestedCulture = arguments[++i];
                m_forwardedArguments.push_back(argument);
                m_forwardedArguments.push_back(m_requestedCulture);
            }
        }
        else if (name.compare(0, 2, L"m=") == 0)
        {
            m_valuesFileSuppressed = true;
            m_forwardedArguments.push_back(argument);
        }
        else if (name == L"e")
        {
            if (hasValue)
                m_archivePath = arguments[++i];
        }
        else if (name == L"overwriteanswer")
        {
            // The value is consumed even when it is not a known answer; m_overwriteAnswer then
            // stays as it was.
            if (hasValue)
                ParseOverwriteAnswer(arguments[++i], m_overwriteAnswer, false);
        }
        else if (name == L"dlmaddondir")
        {
            if (hasValue)
                SetAddonDir(arguments[++i]);
        }
        else
        {
            // If an unknown option has a separate value, the next pass judges that value as an
            // argument of its own.
            m_forwardedArguments.push_back(argument);
        }
    }
    return true;
}

void CApp::SetAddonDir(const std::wstring& folder)
{
    m_addonDir = folder;
    const boost::filesystem::path path(folder);
    // Both parts are needed for a full path: "C:\Addons" is kept, while "\Addons" has no root name
    // and is joined to the module folder below.
    if (path.has_root_name() && path.has_root_directory())
        return;

    std::wstring joined = jvtlib::GetModuleFolder().wstring();
    // An empty folder yields the module folder itself.
    if (!folder.empty())
    {
        // Adds a separator only when neither side brings one, so "C:\App" and "addons" give
        // "C:\App\addons".
        if (!EndsWithSeparatorOrColon(joined) && !StartsWithSeparator(folder))
            joined += L'\\';
        joined += folder;
    }
    m_addonDir = joined;
}
