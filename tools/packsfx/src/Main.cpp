// packsfx: builds a package from the launcher, a configuration text and a 7z archive.
//   launcher bytes (with the package length recorded and any identifiers filled in)
//   | configuration block | archive bytes
#include "ConfigBlock.h"
#include "IdentifierResources.h"
#include "PeLengthRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr unsigned char kSevenZipSignature[] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};
constexpr std::size_t kCopyBufferSize = 1 << 20;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file

constexpr const char kUsage[] =
    "usage: packsfx --launcher LAUNCHER.exe --config CONFIG.txt --archive ARCHIVE.7z "
    "--output PACKAGE.exe [--key HEX32] [--id NAME=VALUE]...\n"
    "  --id  fills the launcher's identifier resource NAME (ZBLID, ZBLID2, ZB_HARBENDOX_PHASH)\n"
    "        with the UTF-8 VALUE, which the launcher forwards to the setup program\n";

// A failure with the exit code it ends the program with.
struct PackError : std::runtime_error
{
    PackError(int exitCode, const std::string& message) : std::runtime_error(message), exitCode(exitCode) {}
    int exitCode;
};

[[noreturn]] void Fail(const std::string& path, const std::string& problem)
{
    throw PackError(kExitFailure, path + ": " + problem);
}

[[noreturn]] void FailWithErrno(const std::string& path, const std::string& action)
{
    // Saved first, because building the message may change errno.
    const int error = errno;
    Fail(path, action + ": " + std::strerror(error));
}

struct Options
{
    std::string launcher;
    std::string config;
    std::string archive;
    std::string output;
    // Preset from a build-time macro, so --key may be left out.
    std::string keyHex = JVT_CONFIG_KEY_HEX;
    std::vector<std::pair<std::string, std::string>> identifiers;  // name, value; in command-line order
};

constexpr std::string_view kIdentifierOption = "--id";

// Splits at the first equals sign, so the value may hold more of them: "ZB_A=x=y" gives "ZB_A" and
// "x=y". "ZB_A=" is accepted with an empty value, which zero-fills the resource; an empty name is
// refused.
std::pair<std::string, std::string> ParseIdentifier(const std::string& text)
{
    const std::size_t equals = text.find('=');
    if (equals == 0 || equals == std::string::npos)
        throw PackError(kExitUsage, std::string(kIdentifierOption) + " needs NAME=VALUE, not \"" + text + "\"");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

Options ParseArguments(int argc, char** argv)
{
    Options options;
    // The pointers lead into options, so one table serves both to store the values and to find the
    // missing ones afterwards. A repeated option overwrites its earlier value; --id is handled
    // apart because its values add up.
    const std::pair<std::string_view, std::string*> valueOptions[] = {
        {"--launcher", &options.launcher}, {"--config", &options.config}, {"--archive", &options.archive},
        {"--output", &options.output},     {"--key", &options.keyHex},
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument == kIdentifierOption)
        {
            // Whatever follows is taken as the value, even when it begins with "--".
            if (i + 1 == argc)
                throw PackError(kExitUsage, std::string(argument) + " needs a value");
            options.identifiers.push_back(ParseIdentifier(argv[++i]));
            continue;
        }
        std::string* target = nullptr;
        for (const auto& [name, value] : valueOptions)
            if (argument == name)
                target = value;
        if (target == nullptr)
            throw PackError(kExitUsage, "unknown argument \"" + std::string(argument) + "\"");
        if (i + 1 == argc)
            throw PackError(kExitUsage, std::string(argument) + " needs a value");
        *target = argv[++i];
    }
    // An option given with an empty string counts as missing too.
    for (const auto& [name, value] : valueOptions)
        if (value->empty())
            throw PackError(kExitUsage, "missing " + std::string(name));
    return options;
}

// Owns one descriptor. It cannot be copied, since two owners would close the same number twice.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const noexcept { return m_fd; }
    // Closes now, so that a failed close can be reported.
    int Close() noexcept { return ::close(std::exchange(m_fd, -1)); }

private:
    // -1 means there is nothing to close: after a failed open, or once Close has taken the number
    // out, whether or not that close succeeded.
    int m_fd;
};

// An input file, opened and known to be a regular file.
struct InputFile
{
    // The parameter has been moved from, so the body uses this->path. The path member must stay
    // declared before fd, which is opened from it. When a check throws, the destructor of fd still
    // closes the file.
    explicit InputFile(std::string path) : path(std::move(path)), fd(::open(this->path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd.get() < 0)
            FailWithErrno(this->path, "cannot open");
        if (::fstat(fd.get(), &status) != 0)
            FailWithErrno(this->path, "cannot read its status");
        if (!S_ISREG(status.st_mode))
            Fail(this->path, "not a regular file");
    }

    std::uint64_t Size() const { return static_cast<std::uint64_t>(status.st_size); }

    // Device and inode together identify a file, so links and other spellings of a path are
    // recognised.
    bool SameFileAs(const struct stat& other) const
    {
        return status.st_dev == other.st_dev && status.st_ino == other.st_ino;
    }

    // Reads up to `size` bytes; fewer only at the end of the file.
    std::size_t Read(unsigned char* buffer, std::size_t size) const
    {
        // read may return less than was asked before the end of the file, so the loop goes on
        // until the buffer is full or read gives 0. The file position moves although the method is
        // const, and the next Read continues from there.
        std::size_t done = 0;
        while (done < size)
        {
            const ssize_t got = ::read(fd.get(), buffer + done, size - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                FailWithErrno(path, "cannot read");
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    std::vector<unsigned char> ReadAll() const
    {
        // Sized from the status taken at opening; a file that has become shorter since then gives
        // fewer bytes and is refused.
        std::vector<unsigned char> bytes(Size());
        bytes.resize(Read(bytes.data(), bytes.size()));
        if (bytes.size() != Size())
            Fail(path, "changed while it was read");
        return bytes;
    }

    std::string path;
    FileDescriptor fd;
    struct stat status {};
};

// write may take only part of the data, so the pointer and the remaining size advance by what it
// took.
void WriteAll(int fd, const std::string& path, const unsigned char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            FailWithErrno(path, "cannot write");
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The new package under a temporary name beside the output; renamed into place by Commit,
// removed otherwise, so a failure never leaves a partial package.
class PendingOutput
{
public:
    // mkstemp replaces the X's inside m_tempPath, so that member must stay declared before m_fd. A
    // name in the output's own folder lets Commit use a plain rename, which does not work across
    // file systems.
    explicit PendingOutput(const std::string& outputPath)
        : m_outputPath(outputPath), m_tempPath(outputPath + ".XXXXXX"), m_fd(::mkstemp(m_tempPath.data()))
    {
        if (m_fd.get() < 0)
            FailWithErrno(outputPath, "cannot create a file beside it");
        m_created = true;
        // The umask can only be read by setting it, so it is set to 0 and put back. mkstemp makes
        // the file readable by its owner alone; with a umask of 022, fchmod gives it 0666 & ~022 =
        // 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(m_fd.get(), kNewFileMode & ~mask) != 0)
            FailWithErrno(m_tempPath, "cannot set permissions");
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput()
    {
        if (m_created)
            ::unlink(m_tempPath.c_str());
    }

    void Write(const unsigned char* data, std::size_t size)
    {
        WriteAll(m_fd.get(), m_tempPath, data, size);
        m_written += size;
    }
    std::uint64_t Written() const { return m_written; }

    void Commit()
    {
        // Closing comes first because a write error may show only there, and an existing output
        // must not be replaced by a damaged file. The rename then puts the whole package in place
        // in one step. m_created stays true until that has worked, so after a failure the
        // destructor removes the temporary file.
        if (m_fd.Close() != 0)
            FailWithErrno(m_tempPath, "cannot write");
        if (::rename(m_tempPath.c_str(), m_outputPath.c_str()) != 0)
            FailWithErrno(m_outputPath, "cannot replace it");
        m_created = false;
    }

private:
    std::string m_outputPath;
    std::string m_tempPath;
    FileDescriptor m_fd;
    bool m_created = false;
    std::uint64_t m_written = 0;
};

void CheckSevenZipSignature(const InputFile& archive)
{
    unsigned char head[sizeof kSevenZipSignature] = {};
    if (archive.Read(head, sizeof head) != sizeof head ||
        std::memcmp(head, kSevenZipSignature, sizeof kSevenZipSignature) != 0)
        Fail(archive.path, "not a 7z archive (no 7z signature at its start)");
    // CopyArchive reads from the current position; without this step the package would lack the
    // first 6 bytes of the archive and the copy would fail its size check.
    if (::lseek(archive.fd.get(), 0, SEEK_SET) != 0)
        FailWithErrno(archive.path, "cannot seek");
}

// Compares the files, not the texts of their paths. Commit would otherwise put the package in the
// place of one of its own inputs.
void CheckNotAnInput(const std::string& output, const std::vector<const InputFile*>& inputs)
{
    struct stat status {};
    if (::stat(output.c_str(), &status) != 0)
        return;  // a new file cannot be one of the inputs
    for (const InputFile* input : inputs)
        if (input->SameFileAs(status))
            throw PackError(kExitUsage, output + ": the output is the same file as the input " + input->path);
}

// Copies up to the end of the file, not up to the size known from opening, so that growth is
// noticed as well as shrinkage. The package length already recorded in the launcher counts on that
// size.
void CopyArchive(const InputFile& archive, PendingOutput& output)
{
    std::vector<unsigned char> buffer(kCopyBufferSize);
    std::uint64_t copied = 0;
    for (;;)
    {
        const std::size_t got = archive.Read(buffer.data(), buffer.size());
        if (got == 0)
            break;
        output.Write(buffer.data(), got);
        copied += got;
    }
    if (copied != archive.Size())
        Fail(archive.path, "changed while it was copied");
}

// The key, the texts and the archive's signature are checked before PendingOutput creates a file,
// so bad input leaves the output folder untouched.
int Run(int argc, char** argv)
{
    const Options options = ParseArguments(argc, argv);
    const auto key = packsfx::ParseConfigKey(options.keyHex);
    if (!key)
        throw PackError(kExitUsage, "the key must be 32 hexadecimal digits");

    const InputFile launcherFile(options.launcher);
    const InputFile configFile(options.config);
    const InputFile archive(options.archive);
    CheckNotAnInput(options.output, {&launcherFile, &configFile, &archive});

    std::vector<unsigned char> launcher = launcherFile.ReadAll();
    std::size_t recordOffset = 0;
    try
    {
        // The offset stays right while identifiers are filled in, because they overwrite bytes in
        // place. The errors thrown here do not name the launcher file, so the handler puts its
        // path in front.
        recordOffset = packsfx::FindLengthRecord(launcher);
        for (const auto& [name, value] : options.identifiers)
            packsfx::FillIdentifier(launcher, name, value);
    }
    catch (const std::runtime_error& error)
    {
        Fail(launcherFile.path, error.what());
    }

    const std::vector<unsigned char> configText = configFile.ReadAll();
    if (const auto badByte = packsfx::FindInvalidUtf8(configText))
        Fail(configFile.path, "not valid UTF-8 (at byte " + std::to_string(*badByte) + ")");

    CheckSevenZipSignature(archive);

    std::vector<unsigned char> block;
    try
    {
        block = packsfx::MakeConfigBlock(configText, *key);
    }
    catch (const std::runtime_error& error)
    {
        Fail(configFile.path, error.what());
    }

    // The record lies in the launcher, which is written first, so the total must be known before
    // anything is written. The block's size is known only after enciphering. A launcher of 50000
    // bytes, a block of 161 and an archive of 1000000 give 1050161.
    const std::uint64_t packageLength = launcher.size() + block.size() + archive.Size();
    packsfx::WriteLengthRecord(launcher, recordOffset, packageLength);

    PendingOutput output(options.output);
    output.Write(launcher.data(), launcher.size());
    output.Write(block.data(), block.size());
    CopyArchive(archive, output);
    // Confirms the recorded length against the bytes really written, before the package appears
    // under its final name.
    if (output.Written() != packageLength)
        Fail(options.output, "wrote " + std::to_string(output.Written()) + " bytes, expected " +
                                 std::to_string(packageLength));
    output.Commit();
    return kExitOk;
}
}

int main(int argc, char** argv)
{
    // PackError is also a std::exception, so its handler must come first or its exit code would be
    // lost.
    try
    {
        return Run(argc, argv);
    }
    catch (const PackError& error)
    {
        std::cerr << "packsfx: " << error.what() << '\n';
        if (error.exitCode == kExitUsage)
            std::cerr << kUsage;
        return error.exitCode;
    }
    catch (const std::exception& error)
    {
        // Other errors, such as running out of memory, end with the general failure code and
        // without the usage text.
        std::cerr << "packsfx: " << error.what() << '\n';
        return kExitFailure;
    }
}
