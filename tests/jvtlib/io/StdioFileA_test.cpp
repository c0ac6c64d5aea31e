/*
 * Checks reading and writing narrow text lines through an MFC stdio file in text mode, where
 * "\r\n" in the file is "\n" for the program. Reading is tried with lines around the internal
 * chunk size, and writing by looking at the bytes on disk. Failures arrive as MFC exceptions,
 * which are thrown as pointers and deleted by the handler that catches them.
 */
#include <jvtlib/io/StdioFileA.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using jvtlib::CStdioFileA;

using jvtlib_test::ReadFileBytes;

class StdioFileATest : public testing::Test
{
protected:
    jvtlib_test::ScratchFolder m_scratch;
};

TEST_F(StdioFileATest, ReadStringReadsWholeLinesOfAnyLength)
{
    // Lines around the 128-character chunk size, an empty line and a last line without newline.
    const std::vector<std::string> lines = {
        "short", std::string(127, 'a'), std::string(128, 'b'), std::string(129, 'c'), std::string(300, 'd'), "",
        "last",
    };
    std::string content;
    // The line break goes between lines only, so the last one ends at the end of the file.
    for (size_t i = 0; i < lines.size(); ++i)
        content += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    const std::wstring path = m_scratch / L"lines.txt";
    jvtlib_test::WriteFile(path, content);

    CStdioFileA file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    for (const std::string& expected : lines)
    {
        SCOPED_TRACE(expected.size());
        // The old text must be replaced and not extended, which matters most for the empty line.
        CStringA line = "garbage";
        EXPECT_TRUE(file.ReadString(line));
        EXPECT_EQ(expected, line);
    }
    // At the end the text is empty too, so only the return value tells the end of the file from an
    // empty line.
    CStringA line = "garbage";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ("", line);
}

TEST_F(StdioFileATest, WriteStringWritesTextModeLines)
{
    const std::wstring path = m_scratch / L"SetupValues.dat";
    jvtlib_test::WriteFile(path, "old content that is replaced");
    {
        CStdioFileA file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        file.WriteString("A=1\n");
        // The two bytes are one UTF-8 character and must reach the file unchanged; only the "\n"
        // is expanded.
        file.WriteString("B=\xC3\xA4\n");
        // Closing writes out what the stream still buffers, so it comes before the bytes are read
        // back.
        file.Close();
    }
    EXPECT_EQ("A=1\r\nB=\xC3\xA4\r\n", ReadFileBytes(path));
}

TEST_F(StdioFileATest, WriteStringOfNullIsAnInvalidArgument)
{
    CStdioFileA file;
    ASSERT_TRUE(file.Open((m_scratch / L"out.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    try
    {
        file.WriteString(nullptr);
        FAIL() << "no exception";
    }
    catch (CInvalidArgException* error)
    {
        error->Delete();
    }
}

TEST_F(StdioFileATest, FailedWriteIsReportedAsDiskFull)
{
    const std::wstring path = m_scratch / L"readonly.txt";
    jvtlib_test::WriteFile(path, "content");
    CStdioFileA file;
    // A stream opened for reading refuses writes, the one write failure that can be made here.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    try
    {
        file.WriteString("more");
        FAIL() << "no exception";
    }
    catch (CFileException* error)
    {
        EXPECT_EQ(CFileException::diskFull, error->m_cause);
        // The exception names the file, so a message can be built without the file object.
        EXPECT_EQ(path, error->m_strFileName);
        error->Delete();
    }
}

} // namespace
