/*
 * Tests a file device for Boost.Iostreams: opening with mode and share flags, reading, seeking,
 * flushing, sharing between copies and use inside a stream. Each fixture test starts with a fresh
 * ten-byte file in a scratch folder. Failures are caught as FileException objects and examined for
 * the details attached to them, such as path, modes, handle and the Windows function. An attached
 * function name marks an error reported by Windows, and its absence a request that the device
 * refused by its own checks. NobodyHoldsFile shows from outside whether a handle is still open.
 */
#include <jvtlib/io/SystemFile.h>

#include "support/ScratchFolder.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/iostreams/stream.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using jvtlib::FileDeviceBase;
using jvtlib::FileDeviceIn;
using jvtlib::FileException;
using jvtlib::FileOp;
using jvtlib::FileOpenMode;
using jvtlib::FileShareMode;

// 2 to the power of 32, the first count that does not fit into the 32-bit length of ReadFile.
constexpr std::int64_t kFourGiB = std::int64_t(1) << 32;
// The handle value that errors carry when the device has no file open.
constexpr int kClosedHandle = -1;
// The code for requests refused by the device itself. It is in the generic category, while errors
// from Windows use the system category, so the two never compare equal.
const std::error_code kInvalidArgument(EINVAL, std::generic_category());
// Ten bytes, each digit being its own offset, so a byte that was read tells the position it came
// from.
const char kContent[] = "0123456789";

using jvtlib_test::ReadFileBytes;

// True when nobody holds the file open (an exclusive open succeeds).
bool NobodyHoldsFile(const std::wstring& path)
{
    // Share mode 0 makes the open fail while any other handle to the file exists. A missing file
    // fails as well, so a false result means "held" only for a file that exists. The handle closes
    // on return, and the probe itself holds nothing.
    const jvtlib::UniqueHandle file(
        ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

// Runs the action and returns its FileException; fails the test when it throws none.
FileException CatchFileException(const std::function<void()>& action)
{
    // The exception is returned by value with its attached details, so tests can examine it after
    // the handler has ended. Exceptions of other types pass through and fail the test.
    try
    {
        action();
    }
    catch (const FileException& error)
    {
        return error;
    }
    // FAIL() can't be used here, because it returns without a value. The empty exception below
    // lets the caller's own checks go on.
    ADD_FAILURE() << "no FileException";
    return FileException("", std::error_code());
}

// Gives null when the error carries no such detail. The pointer leads into the exception, so it is
// valid only as long as that object lives.
template <typename Tag>
const typename Tag::value_type* Info(const FileException& error)
{
    return boost::get_error_info<Tag>(error);
}

class SystemFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_scratch / L"data.bin";
        jvtlib_test::WriteFile(m_file, kContent);
    }

    jvtlib_test::ScratchFolder m_scratch;
    std::wstring m_file;
};

// Checks each detail of a failed open, and that a device which already had a file ends up with
// none.
TEST_F(SystemFileTest, OpeningAMissingFileThrowsWithTheRequest)
{
    FileDeviceIn<char> device(m_file);
    const std::wstring missing = m_scratch / L"missing.bin";

    const FileException error =
        CatchFileException([&] { device.open(missing, FileOpenMode::In, FileShareMode::Read); });

    // Position 0 means that the message starts with this text; what follows it is left open.
    EXPECT_EQ(0u, std::string(error.what()).find("Could not open file")) << error.what();
    EXPECT_EQ(std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()), error.code());
    ASSERT_NE(nullptr, Info<jvtlib::tag_errinfo_path>(error));
    EXPECT_EQ(missing, Info<jvtlib::tag_errinfo_path>(error)->wstring());
    ASSERT_NE(nullptr, Info<jvtlib::tag_errinfo_file_op>(error));
    EXPECT_EQ(FileOp::Open, *Info<jvtlib::tag_errinfo_file_op>(error));
    ASSERT_NE(nullptr, Info<jvtlib::tag_errinfo_openmode>(error));
    EXPECT_EQ(FileOpenMode::In, *Info<jvtlib::tag_errinfo_openmode>(error));
    ASSERT_NE(nullptr, Info<jvtlib::tag_errinfo_sharemode>(error));
    EXPECT_EQ(FileShareMode::Read, *Info<jvtlib::tag_errinfo_sharemode>(error));
    ASSERT_NE(nullptr, Info<boost::errinfo_api_function>(error));
    EXPECT_STREQ("CreateFile", *Info<boost::errinfo_api_function>(error));
    // No handle is attached at all, as the open did not produce one. This differs from calls on a
    // closed device, which attach kClosedHandle.
    EXPECT_EQ(nullptr, Info<jvtlib::tag_errinfo_handle>(error));
    const char* const* file = boost::get_error_info<boost::throw_file>(error);
    ASSERT_NE(nullptr, file);
    // The error records the source file it was thrown from, which is the device's own.
    EXPECT_NE(std::string::npos, std::string(*file).find("SystemFile"));

    // The file that was open before is dropped.
    EXPECT_EQ(L"", device.path());
    // An empty path alone would not prove that the old handle was closed, so the file is probed
    // too.
    EXPECT_TRUE(NobodyHoldsFile(m_file));
}

TEST_F(SystemFileTest, ReadOnlyOpenRejectsTruncateAndAppend)
{
    struct Case
    {
        FileOpenMode mode;
        const char* expectedMessage;
    };
    const Case cases[] = {
        {FileOpenMode::In | FileOpenMode::Trunc, "Cannot truncate file that was opened in read-only mode"},
        {FileOpenMode::In | FileOpenMode::Trunc | FileOpenMode::App,
         "Cannot truncate file that was opened in read-only mode"},
        {FileOpenMode::In | FileOpenMode::Ate, "Cannot append to file that was opened in read-only mode"},
        {FileOpenMode::In | FileOpenMode::App, "Cannot append to file that was opened in read-only mode"},
    };
    // The case with both Trunc and App shows the order of the checks: truncation is reported
    // first. Ate counts as appending, like App.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedMessage);
        FileDeviceIn<char> device;
        const FileException error =
            CatchFileException([&] { device.open(m_file, c.mode, FileShareMode::Read); });

        EXPECT_EQ(0u, std::string(error.what()).find(c.expectedMessage)) << error.what();
        EXPECT_EQ(kInvalidArgument, error.code());
        ASSERT_NE(nullptr, Info<jvtlib::tag_errinfo_openmode>(error));
        EXPECT_EQ(c.mode, *Info<jvtlib::tag_errinfo_openmode>(error));
        // No Windows function is named, since the flags are refused by the device's own check.
        EXPECT_EQ(nullptr, Info<boost::errinfo_api_function>(error));
        EXPECT_EQ(L"", device.path());
    }
    // None of the refused opens may have changed the file, above all not the ones with Trunc.
    EXPECT_EQ(kContent, ReadFileBytes(m_file));
}

// One device is opened three times in turn. Out with Ate keeps the content, Out with Trunc empties
// it, and Out alone creates a missing file.
TEST_F(SystemFileTest, WriteModesPositionCreateAndTruncate)
{
    FileDeviceBase<char> device;

    device.open(m_file, FileOpenMode::Out | FileOpenMode::Ate, FileShareMode::Read);
    // Moving by 0 from the current position reports that position. It is 10, the end of the
    // content, because of Ate.
    EXPECT_EQ(std::streampos(10), device.seek(0, std::ios_base::cur));
    EXPECT_TRUE(device.flush());
    device.close();
    EXPECT_EQ(kContent, ReadFileBytes(m_file));

    device.open(m_file, FileOpenMode::Out | FileOpenMode::Trunc, FileShareMode::Read);
    device.close();
    EXPECT_EQ("", ReadFileBytes(m_file));

    const std::wstring created = m_scratch / L"created.bin";
    device.open(created, FileOpenMode::Out, FileShareMode());
    EXPECT_EQ(created, device.path());
    EXPECT_EQ(std::streampos(0), device.seek(0, std::ios_base::end));
    device.close();
    EXPECT_TRUE(jvtlib_test::Exists(created));
}

TEST_F(SystemFileTest, ReadsUntilTheEnd)
{
    FileDeviceIn<char> device(m_file);
    EXPECT_EQ(m_file, device.path());

    char buffer[64] = {};
    EXPECT_EQ(4, device.read(buffer, 4));
    EXPECT_EQ("0123", std::string(buffer, 4));
    // A request for 64 bytes gives the 6 that remain, so a short read is no error.
    EXPECT_EQ(6, device.read(buffer, sizeof(buffer)));
    EXPECT_EQ("456789", std::string(buffer, 6));
    // The end of the file is reported as 0, and not as -1 like in many Boost devices.
    EXPECT_EQ(0, device.read(buffer, sizeof(buffer)));
}

TEST_F(SystemFileTest, SeekDirections)
{
    // The expected byte proves that the next read uses the new position, and that seek does not
    // just return the right number. From position 4 in ten bytes, cur with 2 gives 6 and end with
    // -3 gives 7.
    struct Case
    {
        std::int64_t offset;
        std::ios_base::seekdir way;
        std::streamoff expectedPosition;
        char expectedByte;
    };
    // Each seek starts from position 4.
    const Case cases[] = {
        {2, std::ios_base::beg, 2, '2'},
        {2, std::ios_base::cur, 6, '6'},
        {-3, std::ios_base::end, 7, '7'},
        {1, static_cast<std::ios_base::seekdir>(7), 1, '1'}, // unknown directions seek from the start
    };
    FileDeviceIn<char> device(m_file);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedPosition);
        // The read at the end of each round moves the position, so it is set back to 4 for each
        // case.
        device.seek(4, std::ios_base::beg);
        EXPECT_EQ(std::streampos(c.expectedPosition), device.seek(c.offset, c.way));
        char byte = 0;
        EXPECT_EQ(1, device.read(&byte, 1));
        EXPECT_EQ(c.expectedByte, byte);
    }
}

TEST_F(SystemFileTest, FailedSeekCarriesTheCurrentFile)
{
    FileDeviceIn<char> device(m_file);

    const FileException error = CatchFileException([&] { device.seek(-1, std::ios_base::beg); });

    EXPECT_EQ(0u, std::string(error.what()).find("Could not seek in file")) << error.what();
    EXPECT_EQ(std::error_code(ERROR_NEGATIVE_SEEK, std::system_category()), error.code());
    EXPECT_STREQ("SetFilePointerEx", *Info<boost::errinfo_api_function>(error));
    EXPECT_EQ(FileOp::Seek, *Info<jvtlib::tag_errinfo_file_op>(error));
    EXPECT_EQ(FileOpenMode::In, *Info<jvtlib::tag_errinfo_openmode>(error));
    EXPECT_EQ(FileShareMode::Read, *Info<jvtlib::tag_errinfo_sharemode>(error));
    EXPECT_EQ(m_file, Info<jvtlib::tag_errinfo_path>(error)->wstring());
    // The real handle is attached, since the file stays open after a failed seek.
    ASSERT_NE(nullptr, Info<jvtlib::tag_errinfo_handle>(error));
    EXPECT_NE(kClosedHandle, *Info<jvtlib::tag_errinfo_handle>(error));
}

// A closed device attaches empty values for path and modes instead of leaving them out, unlike the
// handle after a failed open.
TEST_F(SystemFileTest, ClosedDeviceFailsWithEmptyFileInfo)
{
    FileDeviceIn<char> device;
    char buffer[4];

    const FileException readError = CatchFileException([&] { device.read(buffer, sizeof(buffer)); });
    // The read check looks for In in the open mode. A closed device has no flags at all, so it
    // gives the message for write-only files.
    EXPECT_EQ(0u, std::string(readError.what()).find("cannot read from file that was opened in write-only mode"))
        << readError.what();
    EXPECT_EQ(kInvalidArgument, readError.code());
    EXPECT_EQ(FileOp::Read, *Info<jvtlib::tag_errinfo_file_op>(readError));
    EXPECT_EQ(kClosedHandle, *Info<jvtlib::tag_errinfo_handle>(readError));
    EXPECT_EQ(L"", Info<jvtlib::tag_errinfo_path>(readError)->wstring());
    EXPECT_EQ(FileOpenMode(), *Info<jvtlib::tag_errinfo_openmode>(readError));
    EXPECT_EQ(FileShareMode(), *Info<jvtlib::tag_errinfo_sharemode>(readError));
    EXPECT_EQ(nullptr, Info<boost::errinfo_api_function>(readError));

    const FileException seekError = CatchFileException([&] { device.seek(0, std::ios_base::beg); });
    EXPECT_EQ(0u, std::string(seekError.what()).find("Could not seek in file")) << seekError.what();
    EXPECT_EQ(kClosedHandle, *Info<jvtlib::tag_errinfo_handle>(seekError));

    const FileException flushError = CatchFileException([&] { device.flush(); });
    EXPECT_EQ(0u, std::string(flushError.what()).find("Could not flush file")) << flushError.what();
    EXPECT_EQ(FileOp::Flush, *Info<jvtlib::tag_errinfo_file_op>(flushError));
    // Flush names the Windows function that failed, whereas the read above was refused without
    // one.
    EXPECT_STREQ("FlushFileBuffers", *Info<boost::errinfo_api_function>(flushError));
}

TEST_F(SystemFileTest, ReadingAWriteOnlyFileIsRefused)
{
    // The message is the same as for a closed device; handle, path and mode tell the two apart.
    FileDeviceIn<char> device;
    // The base open does not add In.
    device.FileDeviceBase<char>::open(m_file, FileOpenMode::Out, FileShareMode::Read);
    char buffer[4];

    const FileException error = CatchFileException([&] { device.read(buffer, sizeof(buffer)); });

    EXPECT_EQ(0u, std::string(error.what()).find("cannot read from file that was opened in write-only mode"));
    EXPECT_EQ(FileOpenMode::Out, *Info<jvtlib::tag_errinfo_openmode>(error));
    EXPECT_NE(kClosedHandle, *Info<jvtlib::tag_errinfo_handle>(error));
    EXPECT_EQ(m_file, Info<jvtlib::tag_errinfo_path>(error)->wstring());
}

// The count is checked before it is narrowed to 32 bits. Cut to 32 bits, kFourGiB would read 0
// bytes and kFourGiB + 1 would read a single one, both without an error. A negative count is
// refused with the same message.
TEST_F(SystemFileTest, ReadCountMustFitIn32Bits)
{
    FileDeviceIn<char> device(m_file);
    char buffer[64] = {};

    for (const std::int64_t count : {kFourGiB, kFourGiB + 1, std::int64_t(-1)})
    {
        SCOPED_TRACE(count);
        const FileException error = CatchFileException([&] { device.read(buffer, count); });
        EXPECT_EQ(0u, std::string(error.what()).find("cannot read more than 4 GiB at once")) << error.what();
        EXPECT_EQ(kInvalidArgument, error.code());
        EXPECT_EQ(FileOp::Read, *Info<jvtlib::tag_errinfo_file_op>(error));
    }

    // One byte less goes to ReadFile, which either reads the file or reports its own error.
    try
    {
        // The file has only 10 bytes, which fit into the buffer. Success and an error from
        // ReadFile are both accepted, because either shows that the device let the count through.
        EXPECT_EQ(10, device.read(buffer, kFourGiB - 1));
    }
    catch (const FileException& error)
    {
        ASSERT_NE(nullptr, Info<boost::errinfo_api_function>(error)) << error.what();
        EXPECT_STREQ("ReadFile", *Info<boost::errinfo_api_function>(error));
    }
}

// Copies refer to one open file, which is closed when the last of them lets go. Closing one copy
// clears only its own path, and the other can still read.
TEST_F(SystemFileTest, CopiesShareTheOpenFile)
{
    FileDeviceIn<char> original(m_file);
    FileDeviceIn<char> copy(original);

    original.close();
    EXPECT_EQ(L"", original.path());
    EXPECT_EQ(m_file, copy.path());
    // The copy alone keeps the handle open after the original was closed.
    EXPECT_FALSE(NobodyHoldsFile(m_file));

    char buffer[64];
    EXPECT_EQ(10, copy.read(buffer, sizeof(buffer)));

    copy.close();
    EXPECT_TRUE(NobodyHoldsFile(m_file));
}

TEST_F(SystemFileTest, StreamOverTheDevice)
{
    {
        boost::iostreams::stream<FileDeviceIn<char>> stream(m_file);
        // The extra parentheses around the first argument keep the line from being parsed as a
        // function declaration.
        const std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kContent, content);

        stream.clear();
        // Two bytes before the end of ten is position 8, so "89" follows. The stream has to drop
        // what it has buffered and seek in the device.
        stream.seekg(-2, std::ios_base::end);
        std::string tail(2, '\0');
        stream.read(&tail[0], 2);
        EXPECT_EQ("89", tail);
        EXPECT_FALSE(NobodyHoldsFile(m_file));
    }
    EXPECT_TRUE(NobodyHoldsFile(m_file));

    // The first stream released the file in its destructor. This one must do so in close(), while
    // the stream object still exists.
    boost::iostreams::stream<FileDeviceIn<char>> closing(m_file);
    closing.close();
    EXPECT_TRUE(NobodyHoldsFile(m_file));
}

// Standard file streams only set a failure flag when the file is missing. Here the device's
// exception leaves the stream's constructor, so callers have to catch it.
TEST_F(SystemFileTest, StreamOverAMissingFileThrowsFromItsConstructor)
{
    using Stream = boost::iostreams::stream<FileDeviceIn<char>>;
    const std::wstring missing = m_scratch / L"missing.bin";
    EXPECT_THROW(Stream stream(missing), FileException);
}

} // namespace
