#pragma once
// A file device over a Win32 handle for Boost.Iostreams. Every failure is a FileException
// carrying the path, modes, handle, operation and Win32 function.
#include <jvtlib/io/FileException.h>
#include <jvtlib/io/FileModes.h>
#include <jvtlib/sys/Handle.h>

#include <boost/filesystem/path.hpp>
#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/positioning.hpp>
#include <boost/shared_ptr.hpp>

#include <windows.h>

#include <cstdint>
#include <ios>
#include <string>

namespace jvtlib
{

template <typename Ch>
class FileDeviceBase;

// Copies of a device share its open file; the handle closes when the last copy lets go.
// A device is used by one thread at a time.
template <>
class FileDeviceBase<char>
{
public:
    using char_type = char;

    // The open file, owned by every device copy that refers to it.
    struct CurrentFile
    {
        CurrentFile() = default;
        CurrentFile(const CurrentFile&) = delete;
        CurrentFile& operator=(const CurrentFile&) = delete;

        UniqueHandle handle;
        std::wstring path;
        FileOpenMode openMode = FileOpenMode();
        FileShareMode shareMode = FileShareMode();
    };

    FileDeviceBase() = default;
    FileDeviceBase(const FileDeviceBase&) = default;
    FileDeviceBase& operator=(const FileDeviceBase&) = default;
    virtual ~FileDeviceBase() = default;

    // Drops the current file first, so a failed open leaves the device closed.
    virtual void open(const boost::filesystem::path& filePath, FileOpenMode mode, FileShareMode share);
    // Lets go of the file; the handle closes once no other copy holds it. Never throws.
    virtual void close();
    // Any direction other than cur and end seeks from the beginning. Returns the new position.
    virtual std::streampos seek(boost::iostreams::stream_offset offset, std::ios_base::seekdir way);
    virtual bool flush();

    // The path as given to open; empty when closed.
    std::wstring path() const;

protected:
    HANDLE CurrentHandle() const;
    FileOpenMode CurrentOpenMode() const;
    // An exception carrying the open file's handle, modes and path (those of a closed file
    // when none is open).
    FileException MakeCurrentFileError(const char* message, const std::error_code& code, FileOp op) const;

private:
    boost::shared_ptr<CurrentFile> m_file;
};

template <typename Ch>
class FileDeviceIn;

// A seekable input device. A Boost.Iostreams stream of it can be built from a path.
template <>
class FileDeviceIn<char> : public virtual FileDeviceBase<char>
{
public:
    struct category
        : boost::iostreams::input_seekable
        , boost::iostreams::device_tag
        , boost::iostreams::closable_tag
    {
    };

    FileDeviceIn() = default;
    FileDeviceIn(const FileDeviceIn&) = default;
    FileDeviceIn& operator=(const FileDeviceIn&) = default;
    // Opens the file for reading, shared with other readers only.
    explicit FileDeviceIn(const boost::filesystem::path& filePath);

    // Opens with In added to the mode.
    void open(const boost::filesystem::path& filePath, FileOpenMode mode, FileShareMode share) override;
    // Returns the number of bytes read, 0 at the end of the file. At most 4 GiB - 1 at once.
    virtual std::int64_t read(char* buffer, std::int64_t count);
};

} // namespace jvtlib
