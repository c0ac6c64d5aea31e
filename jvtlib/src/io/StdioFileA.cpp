/*
 * Reads and writes narrow text lines on the C stream of an MFC file. Lines of any length are
 * gathered in chunks, and stream errors are thrown as MFC file exceptions.
 */
#include <jvtlib/io/StdioFileA.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jvtlib
{
namespace
{
constexpr int kLineChunk = 128;
} // namespace

BOOL CStdioFileA::ReadString(CStringA& line)
{
    line.clear();
    line.reserve(kLineChunk);
    char chunk[kLineChunk + 1];
    for (;;)
    {
        // fgets stores one character less than the size it is given, so this call reads up to 128
        // characters.
        if (std::fgets(chunk, kLineChunk + 1, m_pStream) == nullptr)
        {
            if (std::feof(m_pStream))
                break;
            std::clearerr(m_pStream);
            AfxThrowFileException(CFileException::genericException, static_cast<LONG>(_doserrno),
                                  m_strFileName.c_str());
        }
        const std::size_t length = std::strlen(chunk);
        line.append(chunk, length);
        // A 200-character line arrives as 128 and then 73 characters with its line feed, which
        // ends the loop. Testing the length first also keeps a zero length from indexing before
        // the chunk.
        if (length < static_cast<std::size_t>(kLineChunk) || chunk[length - 1] == '\n')
            break;
        line.reserve(line.size() + kLineChunk);
    }

    // Recorded before the line feed is removed, so a blank line returns TRUE with empty text and
    // FALSE is left for the end of the file.
    const bool readSomething = !line.empty();
    if (readSomething && line.back() == '\n')
        line.pop_back();
    return readSomething ? TRUE : FALSE;
}

void CStdioFileA::WriteString(const char* text)
{
    if (text == nullptr)
        AfxThrowInvalidArgException();
    if (std::fputs(text, m_pStream) == EOF)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(_doserrno), m_strFileName.c_str());
}

} // namespace jvtlib
