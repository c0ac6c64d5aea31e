/*
 * Turns file open modes, share modes and operations into text for messages. The two flag types
 * walk a table in text order and join the names whose flags are set, while an operation is an
 * index into an array of names. The to_string overloads use the same walk with a fixed separator.
 */
#include <jvtlib/io/FileModes.h>

#include <iterator>
#include <ostream>

namespace jvtlib
{
namespace
{
const char kDiagnosticSeparator[] = "|";

struct OpenModeName
{
    FileOpenMode flag;
    const char* name;
};

// App comes before Ate in the text, unlike their values.
const OpenModeName kOpenModeTextOrder[] = {
    {FileOpenMode::In, "In"},   {FileOpenMode::Out, "Out"},     {FileOpenMode::App, "App"},
    {FileOpenMode::Ate, "Ate"}, {FileOpenMode::Trunc, "Trunc"},
};

struct ShareModeName
{
    FileShareMode flag;
    const char* name;
};

const ShareModeName kShareModeTextOrder[] = {
    {FileShareMode::Read, "Read"},
    {FileShareMode::Write, "Write"},
    {FileShareMode::Delete, "Delete"},
};

// Indexed by the numeric value of FileOp, so the order here must follow the enum.
const char* const kFileOpNames[] = {"Open", "Read", "Write", "Seek", "Flush"};

// Puts the separator before a name only when text already stands there, so none leads or trails. A
// null separator joins the names directly.
void AppendName(std::string& text, const char* separator, const char* name)
{
    if (!text.empty() && separator != nullptr)
        text += separator;
    text += name;
}
} // namespace

// Matches one flag exactly: a combination such as In with Out returns false and leaves the output
// pointer untouched.
bool GetFileOpenModeName(FileOpenMode flag, const char** name)
{
    for (const OpenModeName& entry : kOpenModeTextOrder)
    {
        if (entry.flag == flag)
        {
            *name = entry.name;
            return true;
        }
    }
    return false;
}

// Ate, In and App joined with "|" give "In|App|Ate", since the table and not the value sets the
// order. No flags give empty text.
std::string FileOpenModeToString(FileOpenMode mode, const char* separator)
{
    std::string text;
    for (const OpenModeName& entry : kOpenModeTextOrder)
    {
        if (HasFlag(mode, entry.flag))
            AppendName(text, separator, entry.name);
    }
    return text;
}

std::string FileShareModeToString(FileShareMode mode, const char* separator)
{
    std::string text;
    for (const ShareModeName& entry : kShareModeTextOrder)
    {
        if (HasFlag(mode, entry.flag))
            AppendName(text, separator, entry.name);
    }
    return text;
}

bool GetFileOpName(FileOp op, const char** name)
{
    const int index = static_cast<int>(op);
    if (index < 0 || index >= static_cast<int>(std::size(kFileOpNames)))
        return false;
    *name = kFileOpNames[index];
    return true;
}

// A value without a name writes nothing and sets failbit, which throws if the stream has
// exceptions enabled for it.
std::ostream& operator<<(std::ostream& stream, FileOp op)
{
    const char* name = nullptr;
    if (GetFileOpName(op, &name))
        stream << name;
    else
        stream.setstate(std::ios_base::failbit);
    return stream;
}

std::string to_string(FileOpenMode mode)
{
    return FileOpenModeToString(mode, kDiagnosticSeparator);
}

std::string to_string(FileShareMode mode)
{
    return FileShareModeToString(mode, kDiagnosticSeparator);
}

} // namespace jvtlib
