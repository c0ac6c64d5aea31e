#pragma once
// A file on a C runtime stream in the shape of MFC's CStdioFile: Open opens, Close or the
// destructor closes. Only the operations the launcher uses exist.
#include <mfc/AfxException.h>
#include <mfc/AfxString.h>

#include <cstdio>

class CFile
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };

    CFile() = default;
    virtual ~CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    CString GetFilePath() const { return m_strFileName; }

protected:
    CString m_strFileName;
};

class CStdioFile : public CFile
{
public:
    CStdioFile() = default;
    ~CStdioFile() override;

    // Opens the file; on failure fills *error (when given) and returns FALSE.
    virtual BOOL Open(const wchar_t* fileName, UINT openFlags, CFileException* error = nullptr);
    // Closes the stream; a failing close throws CFileException.
    virtual void Close();

    // The open stream; null when closed.
    FILE* m_pStream = nullptr;
};
