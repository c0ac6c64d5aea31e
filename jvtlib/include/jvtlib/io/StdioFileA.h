#pragma once
// A framework stdio file that reads and writes narrow (UTF-8) lines unchanged.
#include <mfc/AfxString.h>
#include <mfc/StdioFile.h>

namespace jvtlib
{

// Failures are the framework's heap-allocated CFileException, as CStdioFile reports them.
class CStdioFileA : public CStdioFile
{
public:
    // Reads one line without its final "\n" (text mode has turned CR LF into LF already).
    // Returns FALSE only at the end of the file; an empty line returns TRUE.
    virtual BOOL ReadString(CStringA& line);
    // Writes the text as it is; throws CFileException (diskFull) when the write fails.
    virtual void WriteString(const char* text);
};

} // namespace jvtlib
