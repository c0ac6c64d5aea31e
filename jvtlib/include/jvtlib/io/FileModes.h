#pragma once
// What a file request asks for and which operation failed, with the texts shown in errors.
#include <iosfwd>
#include <string>

namespace jvtlib
{

// Combinable flags.
enum class FileOpenMode : unsigned
{
    In = 1,
    Out = 2,
    Ate = 4,   // position at the end after opening
    App = 8,   // append; only with Out
    Trunc = 16 // truncate; only with Out
};

// Combinable flags with the values of FILE_SHARE_READ, FILE_SHARE_WRITE and FILE_SHARE_DELETE.
enum class FileShareMode : unsigned
{
    Read = 1,
    Write = 2,
    Delete = 4
};

// The operation that failed.
enum class FileOp : int
{
    Open = 0,
    Read = 1,
    Write = 2,
    Seek = 3,
    Flush = 4
};

constexpr FileOpenMode operator|(FileOpenMode left, FileOpenMode right)
{
    return static_cast<FileOpenMode>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}

constexpr FileShareMode operator|(FileShareMode left, FileShareMode right)
{
    return static_cast<FileShareMode>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}

constexpr bool HasFlag(FileOpenMode mode, FileOpenMode flag)
{
    return (static_cast<unsigned>(mode) & static_cast<unsigned>(flag)) != 0;
}

constexpr bool HasFlag(FileShareMode mode, FileShareMode flag)
{
    return (static_cast<unsigned>(mode) & static_cast<unsigned>(flag)) != 0;
}

// The name of a single flag ("In", "Out", "Ate", "App", "Trunc"); false for anything else.
bool GetFileOpenModeName(FileOpenMode flag, const char** name);
// The set flags in the order In, Out, App, Ate, Trunc, joined by the separator; other bits are ignored.
std::string FileOpenModeToString(FileOpenMode mode, const char* separator);
// The set flags in the order Read, Write, Delete, joined by the separator.
std::string FileShareModeToString(FileShareMode mode, const char* separator);
// "Open", "Read", "Write", "Seek" or "Flush"; false for an unknown value.
bool GetFileOpName(FileOp op, const char** name);

// Writes the operation's name; an unknown value writes nothing and sets failbit.
std::ostream& operator<<(std::ostream& stream, FileOp op);

// The texts Boost's diagnostic information shows for the modes: the flags joined by "|".
std::string to_string(FileOpenMode mode);
std::string to_string(FileShareMode mode);

} // namespace jvtlib
