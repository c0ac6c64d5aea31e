/*
 * Checks the text forms of the file flags and operations, and the exception that carries them.
 * Combined flags become names joined by a separator, in a fixed order and without unknown bits,
 * while the single-name functions accept exactly one known value and return false otherwise. The
 * stream operator for FileOp builds on the same names and reports an unknown value through the
 * stream's state. The last tests attach such values to a FileException and read them back, as text
 * or as the error code.
 */
#include <jvtlib/io/FileException.h>
#include <jvtlib/io/FileModes.h>

#include <boost/exception/diagnostic_information.hpp>

#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <sstream>
#include <string>

namespace
{
using jvtlib::FileOp;
using jvtlib::FileOpenMode;
using jvtlib::FileShareMode;

constexpr FileOpenMode kAllOpenFlags =
    FileOpenMode::In | FileOpenMode::Out | FileOpenMode::Ate | FileOpenMode::App | FileOpenMode::Trunc;
// A bit without a name: alone it gives an empty text, and together with 1 it gives just "In".
constexpr unsigned kUnknownOpenFlag = 32;

TEST(FileModes, OpenModeTextListsAppBeforeAte)
{
    struct Case
    {
        FileOpenMode mode;
        const char* separator;
        const char* expected;
    };
    // The order of the names is fixed by the function and not by the caller: Ate | App still reads
    // "App, Ate".
    const Case cases[] = {
        {kAllOpenFlags, "|", "In|Out|App|Ate|Trunc"},
        {FileOpenMode::Out | FileOpenMode::Ate | FileOpenMode::App, ", ", "Out, App, Ate"},
        {FileOpenMode::Trunc, "|", "Trunc"},
        {FileOpenMode(), "|", ""},
        {static_cast<FileOpenMode>(kUnknownOpenFlag), "|", ""},
        {static_cast<FileOpenMode>(kUnknownOpenFlag | 1), "|", "In"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, jvtlib::FileOpenModeToString(c.mode, c.separator));
    }
}

TEST(FileModes, ShareModeText)
{
    // 7 sets the three lowest bits, which are all three share flags.
    EXPECT_EQ("Read|Write|Delete",
              jvtlib::FileShareModeToString(static_cast<FileShareMode>(7), "|"));
    EXPECT_EQ("Write", jvtlib::FileShareModeToString(FileShareMode::Write, "|"));
    EXPECT_EQ("", jvtlib::FileShareModeToString(FileShareMode(), "|"));
}

TEST(FileModes, NamesOfSingleFlagsOnly)
{
    const char* name = nullptr;
    EXPECT_TRUE(jvtlib::GetFileOpenModeName(FileOpenMode::Ate, &name));
    EXPECT_STREQ("Ate", name);
    // A combination has no single name, and neither has the empty value below.
    EXPECT_FALSE(jvtlib::GetFileOpenModeName(FileOpenMode::In | FileOpenMode::Out, &name));
    EXPECT_FALSE(jvtlib::GetFileOpenModeName(FileOpenMode(), &name));
}

TEST(FileModes, FileOpNames)
{
    // The position in this table is the value of the operation, so it must keep the order of the
    // enum.
    const char* const expected[] = {"Open", "Read", "Write", "Seek", "Flush"};
    for (int op = 0; op < static_cast<int>(std::size(expected)); ++op)
    {
        const char* name = nullptr;
        EXPECT_TRUE(jvtlib::GetFileOpName(static_cast<FileOp>(op), &name));
        EXPECT_STREQ(expected[op], name);
    }
    const char* name = nullptr;
    // One value below the first operation and one above the last, which is 4.
    EXPECT_FALSE(jvtlib::GetFileOpName(static_cast<FileOp>(-1), &name));
    EXPECT_FALSE(jvtlib::GetFileOpName(static_cast<FileOp>(5), &name));
}

TEST(FileModes, UnknownFileOpSetsFailbitAndWritesNothing)
{
    std::ostringstream stream;
    stream << FileOp::Seek;
    EXPECT_EQ("Seek", stream.str());
    EXPECT_TRUE(stream.good());

    stream << static_cast<FileOp>(7);
    // The text written before stays as it was; the unknown value adds nothing to it.
    EXPECT_EQ("Seek", stream.str());
    EXPECT_TRUE(stream.fail());

    std::ostringstream throwing;
    // With this mask the stream throws as soon as failbit is set, so the operator must set it
    // through the stream and not just return.
    throwing.exceptions(std::ios_base::failbit);
    EXPECT_THROW(throwing << static_cast<FileOp>(7), std::ios_base::failure);
}

TEST(FileModes, DiagnosticTextShowsFlagNames)
{
    // Can be const, because Boost attaches error info to a const exception too.
    const jvtlib::FileException error("failed", std::make_error_code(std::errc::invalid_argument));
    error << jvtlib::tag_errinfo_openmode(FileOpenMode::In | FileOpenMode::Out)
          << jvtlib::tag_errinfo_sharemode(FileShareMode::Read | FileShareMode::Delete)
          << jvtlib::tag_errinfo_file_op(FileOp::Flush);

    const std::string text = boost::diagnostic_information(error);

    // Boost writes each entry as "[tag] = value" and a line break. The search starts at the
    // bracket because the spelling of the tag's type name depends on the compiler.
    EXPECT_NE(std::string::npos, text.find("] = In|Out\n")) << text;
    EXPECT_NE(std::string::npos, text.find("] = Read|Delete\n")) << text;
    EXPECT_NE(std::string::npos, text.find("] = Flush\n")) << text;
}

TEST(FileException, CarriesItsCodeTwice)
{
    const std::error_code code(ERROR_ACCESS_DENIED, std::system_category());
    const jvtlib::FileException error("Could not open file", code);

    EXPECT_EQ(code, error.code());
    // The code is also attached as Boost error info, apart from the one that code() returns.
    const std::error_code* attached = boost::get_error_info<jvtlib::tag_errinfo_code>(error);
    ASSERT_NE(nullptr, attached);
    EXPECT_EQ(code, *attached);
    // The message must stand first; more text may follow it.
    EXPECT_EQ(0u, std::string(error.what()).find("Could not open file")) << error.what();

    // A copy must keep both, as exceptions may be copied when thrown or stored.
    const jvtlib::FileException copy(error);
    EXPECT_EQ(code, copy.code());
    EXPECT_NE(nullptr, boost::get_error_info<jvtlib::tag_errinfo_code>(copy));
}

} // namespace
