/*
 * Opens, reads, seeks and flushes a Windows file as a device for narrow characters. An open file
 * is one record holding the handle, path and modes; open publishes it only after CreateFileW
 * succeeds, and the other operations take their handle and modes from it. With no record they see
 * an invalid handle and no mode flags, so they fail through their normal error paths. Failures are
 * thrown as FileException with the path, modes and operation attached.
 */
#include <jvtlib/io/SystemFile.h>

#include <boost/make_shared.hpp>
#include <boost/throw_exception.hpp>

#include <cerrno>
#include <limits>

namespace jvtlib
{
namespace
{
constexpr int kClosedHandleValue = -1;
// ReadFile takes its count as a DWORD, so 4294967295 bytes is the limit for one call.
constexpr std::int64_t kMaxReadCount = std::numeric_limits<DWORD>::max();

std::error_code InvalidArgumentCode()
{
    return std::error_code(EINVAL, std::generic_category());
}

std::error_code SystemCode(DWORD error)
{
    return std::error_code(static_cast<int>(error), std::system_category());
}

// Windows handles carry 32 significant bits even in 64-bit processes, so the narrowing keeps the
// value. The result is for error details and is not turned back into a handle.
int HandleValue(HANDLE handle)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

// An open failure carries what was asked for; there is no handle yet.
FileException MakeOpenError(const char* message, const std::error_code& code,
                            const boost::filesystem::path& filePath, FileOpenMode mode, FileShareMode share)
{
    FileException error(message, code);
    error << tag_errinfo_path(filePath) << tag_errinfo_openmode(mode) << tag_errinfo_sharemode(share)
          << tag_errinfo_file_op(FileOp::Open);
    return error;
}

// App, Ate and Trunc add no access rights; they affect the checks, the disposition and the
// starting position in open.
DWORD DesiredAccess(FileOpenMode mode)
{
    DWORD access = 0;
    if (HasFlag(mode, FileOpenMode::In))
        access |= GENERIC_READ;
    if (HasFlag(mode, FileOpenMode::Out))
        access |= GENERIC_WRITE;
    return access;
}

DWORD ShareFlags(FileShareMode share)
{
    DWORD flags = 0;
    if (HasFlag(share, FileShareMode::Read))
        flags |= FILE_SHARE_READ;
    if (HasFlag(share, FileShareMode::Write))
        flags |= FILE_SHARE_WRITE;
    if (HasFlag(share, FileShareMode::Delete))
        flags |= FILE_SHARE_DELETE;
    return flags;
}

// A direction other than cur or end counts from the beginning.
DWORD MoveMethod(std::ios_base::seekdir way)
{
    if (way == std::ios_base::cur)
        return FILE_CURRENT;
    if (way == std::ios_base::end)
        return FILE_END;
    return FILE_BEGIN;
}
} // namespace

void FileDeviceBase<char>::open(const boost::filesystem::path& filePath, FileOpenMode mode, FileShareMode share)
{
    // Comes before the checks, so a failed open leaves the device closed and does not keep the
    // previous file.
    close();

    DWORD disposition = OPEN_EXISTING;
    if (HasFlag(mode, FileOpenMode::Out))
    {
        // With Out, a missing file is created in both cases. Trunc empties an existing file, while
        // OPEN_ALWAYS keeps its contents; without Out the file must already exist.
        disposition = HasFlag(mode, FileOpenMode::Trunc) ? CREATE_ALWAYS : OPEN_ALWAYS;
    }
    else if (HasFlag(mode, FileOpenMode::Trunc))
    {
        BOOST_THROW_EXCEPTION(MakeOpenError("Cannot truncate file that was opened in read-only mode",
                                            InvalidArgumentCode(), filePath, mode, share));
    }
    else if (HasFlag(mode, FileOpenMode::App) || HasFlag(mode, FileOpenMode::Ate))
    {
        BOOST_THROW_EXCEPTION(MakeOpenError("Cannot append to file that was opened in read-only mode",
                                            InvalidArgumentCode(), filePath, mode, share));
    }

    // The record owns the handle from the moment it exists.
    const auto file = boost::make_shared<CurrentFile>();
    file->handle.reset(::CreateFileW(filePath.c_str(), DesiredAccess(mode), ShareFlags(share), nullptr,
                                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file->handle)
    {
        // Read at once, because building the exception makes further calls that could overwrite
        // the thread's last error.
        const DWORD error = ::GetLastError();
        BOOST_THROW_EXCEPTION(MakeOpenError("Could not open file", SystemCode(error), filePath, mode, share)
                              << boost::errinfo_api_function("CreateFile"));
    }
    file->path = filePath.wstring();
    file->openMode = mode;
    file->shareMode = share;
    // The record is complete by now, so m_file is never set to one that lacks a path or modes.
    m_file = file;

    // Must follow the assignment above, since seek works on the handle in m_file. If this seek
    // throws, the file stays open in the device.
    if (HasFlag(mode, FileOpenMode::Ate))
        seek(0, std::ios_base::end);
}

// Drops this object's reference to the record; the handle is closed when the last reference goes.
// Closing twice does no harm.
void FileDeviceBase<char>::close()
{
    m_file.reset();
}

// Returns the new position counted from the start of the file, so an offset of 0 from cur reports
// the current position without moving it.
std::streampos FileDeviceBase<char>::seek(boost::iostreams::stream_offset offset, std::ios_base::seekdir way)
{
    LARGE_INTEGER distance = {};
    distance.QuadPart = offset;
    LARGE_INTEGER position = {};
    if (!::SetFilePointerEx(CurrentHandle(), distance, &position, MoveMethod(way)))
    {
        const DWORD error = ::GetLastError();
        BOOST_THROW_EXCEPTION(MakeCurrentFileError("Could not seek in file", SystemCode(error), FileOp::Seek)
                              << boost::errinfo_api_function("SetFilePointerEx"));
    }
    return std::streampos(static_cast<std::streamoff>(position.QuadPart));
}

// Has Windows write its buffered data for the file to the disk. FlushFileBuffers needs write
// access, so a file opened just for reading makes this throw. Failure is an exception, and the
// return value is true whenever there is one.
bool FileDeviceBase<char>::flush()
{
    if (!::FlushFileBuffers(CurrentHandle()))
    {
        const DWORD error = ::GetLastError();
        BOOST_THROW_EXCEPTION(MakeCurrentFileError("Could not flush file", SystemCode(error), FileOp::Flush)
                              << boost::errinfo_api_function("FlushFileBuffers"));
    }
    return true;
}

std::wstring FileDeviceBase<char>::path() const
{
    return m_file ? m_file->path : std::wstring();
}

HANDLE FileDeviceBase<char>::CurrentHandle() const
{
    return m_file ? m_file->handle.get() : INVALID_HANDLE_VALUE;
}

FileOpenMode FileDeviceBase<char>::CurrentOpenMode() const
{
    return m_file ? m_file->openMode : FileOpenMode();
}

// Callers save the last error before they call this. It also works on a closed device, giving an
// empty path, handle value -1 and empty modes.
FileException FileDeviceBase<char>::MakeCurrentFileError(const char* message, const std::error_code& code,
                                                         FileOp op) const
{
    FileException error(message, code);
    error << tag_errinfo_path(path()) << tag_errinfo_file_op(op)
          << tag_errinfo_handle(m_file ? HandleValue(m_file->handle.get()) : kClosedHandleValue)
          << tag_errinfo_openmode(CurrentOpenMode())
          << tag_errinfo_sharemode(m_file ? m_file->shareMode : FileShareMode());
    return error;
}

// Read sharing lets others read the file at the same time, but an open that asks for write access
// fails with a sharing violation.
FileDeviceIn<char>::FileDeviceIn(const boost::filesystem::path& filePath)
{
    open(filePath, FileOpenMode::In, FileShareMode::Read);
}

// In is added whatever the caller passes, because read refuses a file without it. Trunc, App or
// Ate still need Out as well, or the base open throws.
void FileDeviceIn<char>::open(const boost::filesystem::path& filePath, FileOpenMode mode, FileShareMode share)
{
    FileDeviceBase<char>::open(filePath, mode | FileOpenMode::In, share);
}

std::int64_t FileDeviceIn<char>::read(char* buffer, std::int64_t count)
{
    // A closed device has no mode flags and is therefore rejected here too, with the same message.
    if (!HasFlag(CurrentOpenMode(), FileOpenMode::In))
    {
        BOOST_THROW_EXCEPTION(MakeCurrentFileError("cannot read from file that was opened in write-only mode",
                                                   InvalidArgumentCode(), FileOp::Read));
    }
    // Without this check the cast below would turn 4294967296 into 0 and a negative count into a
    // huge one. Negative counts get the same message as those that are too large.
    if (count < 0 || count > kMaxReadCount)
    {
        BOOST_THROW_EXCEPTION(
            MakeCurrentFileError("cannot read more than 4 GiB at once", InvalidArgumentCode(), FileOp::Read));
    }
    DWORD bytesRead = 0;
    if (!::ReadFile(CurrentHandle(), buffer, static_cast<DWORD>(count), &bytesRead, nullptr))
    {
        const DWORD error = ::GetLastError();
        BOOST_THROW_EXCEPTION(MakeCurrentFileError("Could not read file", SystemCode(error), FileOp::Read)
                              << boost::errinfo_api_function("ReadFile"));
    }
    // Can be less than the count asked for, near the end of the file for instance.
    return bytesRead;
}

} // namespace jvtlib
