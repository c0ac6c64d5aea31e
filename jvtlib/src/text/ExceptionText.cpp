/*
 * Turns the exception being handled, together with its chain of nested causes, into indented text.
 * FormatCurrent rethrows to learn the type, FormatStdException writes message, error code and
 * paths, and then calls FormatCurrent again one level deeper for the cause. Each level hands its
 * set of paths down, so that a cause with the same set does not repeat them. Formatting has to
 * start inside a catch handler, because a bare throw without a current exception ends the program.
 */
#include <jvtlib/text/ExceptionText.h>

#include <jvtlib/io/FileException.h>
#include <jvtlib/io/SystemErrorText.h>
#include <jvtlib/text/Utf8.h>

#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/system/system_error.hpp>
#include <boost/throw_exception.hpp>

#include <cctype>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <vector>

namespace jvtlib
{
namespace
{
const wchar_t kIndentUnit = L'\t';
const wchar_t kParagraphBreak[] = L"\n\n";
const wchar_t kUnknownException[] = L"Unknown exception.";
const wchar_t kUnknownErrorSuffix[] = L": unknown error";
const wchar_t kFullStop = L'.';
const wchar_t kDefaultPathLabel[] = L"Path";
constexpr wchar_t kLastAsciiCharacter = 0x7F;

using PathSet = std::set<std::wstring>;

// PathsOf fills the entries in a fixed order, and that order decides which entry a label belongs
// to.
struct PathList
{
    std::vector<std::wstring> entries;
    // Labels of the entries at positions 0 and 1.
    std::optional<std::wstring> firstLabel;
    std::optional<std::wstring> secondLabel;
};

// Copies byte by byte without decoding, which suits ASCII. The cast to unsigned char prevents sign
// extension: byte 0xE9 becomes 0x00E9 and not 0xFFE9.
std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (const char ch : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    return wide;
}

// Gives the category name and number, such as system:5. It is a template because the standard and
// Boost code types are unrelated but share these calls.
template <typename Code>
std::wstring CodeTag(const Code& code)
{
    return Widen(code.category().name()) + L":" + std::to_wstring(code.value());
}

// Removes the last occurrence wherever it stands, not only at the end of the text.
void EraseLast(std::wstring& text, const std::wstring& pattern)
{
    const std::size_t position = text.rfind(pattern);
    if (position != std::wstring::npos)
        text.erase(position, pattern.size());
}

void AppendFullStop(std::wstring& text)
{
    if (text.empty() || text.back() != kFullStop)
        text += kFullStop;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// what() without the text of the code that the standard library or Boost appends to it. That
// text may be in the ANSI code page and lacks the system text's full stop (libstdc++ cuts
// ".\r\n"; Boost adds " [system:5]"), so it would neither decode as UTF-8 nor match the details.
std::string OwnMessageOf(const std::exception& error)
{
    std::string what = error.what();
    std::string appendedCodeText;
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&error))
        appendedCodeText = ": " + systemError->code().message();
    else if (const auto* boostSystemError = dynamic_cast<const boost::system::system_error*>(&error))
        appendedCodeText = ": " + boostSystemError->code().what();
    // Only an exact ending is cut; a what() built in another way is kept whole.
    if (!appendedCodeText.empty() && EndsWith(what, appendedCodeText))
        what.erase(what.size() - appendedCodeText.size());
    return what;
}

std::wstring MessageOf(const std::exception& error)
{
    std::wstring message = Utf8ToWide(OwnMessageOf(error));
    if (message.empty())
        return message;
    const wchar_t first = message.front();
    // The range test must come first, because isalpha and toupper are defined only for values that
    // fit an unsigned char.
    if (first <= kLastAsciiCharacter && std::isalpha(static_cast<int>(first)))
        message.front() = static_cast<wchar_t>(std::toupper(static_cast<int>(first)));
    EraseLast(message, kUnknownErrorSuffix);
    return message;
}

PathList PathsOf(const std::exception& error)
{
    PathList list;
    const auto* boostError = dynamic_cast<const boost::exception*>(&error);
    // A filesystem_error has its own two paths, and attached path information is then not read.
    // Labels are read in either case.
    if (const auto* filesystemError = dynamic_cast<const boost::filesystem::filesystem_error*>(&error))
    {
        if (!filesystemError->path1().empty())
            list.entries.push_back(filesystemError->path1().wstring());
        if (!filesystemError->path2().empty())
            list.entries.push_back(filesystemError->path2().wstring());
    }
    else if (boostError != nullptr)
    {
        if (const std::string* fileName = boost::get_error_info<boost::errinfo_file_name>(*boostError))
            list.entries.push_back(Utf8ToWide(*fileName));
        if (const boost::filesystem::path* path = boost::get_error_info<tag_errinfo_path>(*boostError))
            list.entries.push_back(path->wstring());
        if (const boost::filesystem::path* path = boost::get_error_info<tag_errinfo_path2>(*boostError))
            list.entries.push_back(path->wstring());
    }
    if (boostError != nullptr)
    {
        if (const std::string* label = boost::get_error_info<tag_errinfo_path_label>(*boostError))
            list.firstLabel = Utf8ToWide(*label);
        if (const std::string* label = boost::get_error_info<tag_errinfo_path2_label>(*boostError))
            list.secondLabel = Utf8ToWide(*label);
    }
    return list;
}

// Without labels, two entries are headed Path 0 and Path 1, and a single one just Path.
std::wstring PathLabel(const PathList& list, std::size_t position)
{
    if (position == 0 && list.firstLabel)
        return *list.firstLabel;
    if (position == 1 && list.secondLabel)
        return *list.secondLabel;
    if (list.entries.size() > 1)
        return std::wstring(kDefaultPathLabel) + L" " + std::to_wstring(position);
    return kDefaultPathLabel;
}

// Declared ahead because the two formatting functions call each other.
std::wstring FormatCurrent(int level, const PathSet& enclosingPaths);

std::wstring FormatStdException(const std::exception& error, int level, const PathSet& enclosingPaths)
{
    const std::wstring indent(static_cast<std::size_t>(level), kIndentUnit);
    std::wstring text = indent + MessageOf(error);

    std::wstring codeText;
    std::wstring codeTag;
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&error))
    {
        // The code is left out of this text because the tag is added in brackets further down.
        codeText = ErrorCodeToText(systemError->code(), false);
        codeTag = CodeTag(systemError->code());
    }
    else if (const auto* boostSystemError = dynamic_cast<const boost::system::system_error*>(&error))
    {
        codeText = ErrorCodeToText(boostSystemError->code(), false);
        codeTag = CodeTag(boostSystemError->code());
    }

    // Both are empty only for an exception without an error code, which then gets no details
    // section.
    if (codeText.empty() && codeTag.empty())
    {
        AppendFullStop(text);
    }
    else
    {
        // The standard library appends its own text of the code to what(); the details show it.
        EraseLast(text, L": " + codeText);
        AppendFullStop(text);
        text += kParagraphBreak + indent + L"Details:\n" + indent + codeText;
        if (!codeTag.empty())
            text += L" (" + codeTag + L")";
    }

    const PathList paths = PathsOf(error);
    // As a set, the comparison ignores order and duplicates.
    const PathSet ownPaths(paths.entries.begin(), paths.entries.end());
    // A cause that carries the same paths as the exception around it does not repeat them.
    if (ownPaths != enclosingPaths)
    {
        for (std::size_t position = 0; position < paths.entries.size(); ++position)
        {
            const std::wstring& path = paths.entries[position];
            // An empty path, as stored by a wrapper that was given null, prints nothing but still
            // counts for the numbering.
            if (path.empty())
                continue;
            text += kParagraphBreak + indent + PathLabel(paths, position) + L":\n" + indent + L"\"" + path + L"\"";
        }
    }

    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    // An exception can be nested and yet hold no cause; rethrow_nested would then end the program.
    if (nested != nullptr && nested->nested_ptr())
    {
        try
        {
            nested->rethrow_nested();
        }
        catch (const std::exception&)
        {
            // Called inside this handler so that the cause is the current exception when
            // FormatCurrent rethrows it. The own paths are passed on even if they were not
            // printed, so three levels with one path show it once.
            text += kParagraphBreak + indent + L"Cause:\n" + FormatCurrent(level + 1, ownPaths);
        }
        catch (...)
        {
            // A cause that is not a std::exception has no text to show.
        }
    }
    return text;
}

// Lets one set of handlers serve the outer exception and its causes. The exception stays alive
// while it is formatted, since that happens within the handler.
std::wstring FormatCurrent(int level, const PathSet& enclosingPaths)
{
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        return FormatStdException(error, level, enclosingPaths);
    }
    catch (...)
    {
        // Reached for the outermost exception only, as a cause of another type is already dropped
        // by the caller.
        return std::wstring(static_cast<std::size_t>(level), kIndentUnit) + kUnknownException;
    }
}
} // namespace

std::wstring FormatExceptionMessage(int level)
{
    // A negative level would become a huge length when converted to size_t for the indent.
    return FormatCurrent(level < 0 ? 0 : level, PathSet());
}

// Codes of the system category get their text from Windows first; other categories, and codes
// Windows has no text for, use the category's own message.
std::wstring ErrorCodeToText(const std::error_code& code, bool appendCode)
{
    std::wstring text;
    if (code.category() == std::system_category())
        text = GetSystemErrorText(static_cast<std::uint32_t>(code.value()));
    if (text.empty())
        text = Widen(code.category().message(code.value()));
    if (appendCode)
        text += L" (" + CodeTag(code) + L")";
    return text;
}

// Follows the same steps as the overload above, but for Boost's categories, which never compare
// equal to the standard ones.
std::wstring ErrorCodeToText(const boost::system::error_code& code, bool appendCode)
{
    std::wstring text;
    if (code.category() == boost::system::system_category())
        text = GetSystemErrorText(static_cast<std::uint32_t>(code.value()));
    if (text.empty())
        text = Widen(code.category().message(code.value()));
    if (appendCode)
        text += L" (" + CodeTag(code) + L")";
    return text;
}

// Success codes such as S_FALSE pass without a throw. The HRESULT is kept whole as the code value,
// and the text is stored as UTF-8, which MessageOf decodes again.
void ThrowIfFailed(HRESULT result, const std::wstring& text)
{
    if (FAILED(result))
        BOOST_THROW_EXCEPTION(std::system_error(static_cast<int>(result), std::system_category(), WideToUtf8(text)));
}

} // namespace jvtlib
