/*
 * Wraps a C stream behind the framework's file class and turns its open flags into an fopen mode.
 * Open reports a failure through its return value and the optional error object, while Close
 * throws.
 */
#include <mfc/StdioFile.h>

#include <cstdlib>
#include <string>

void AfxThrowFileException(int cause, LONG osError, const wchar_t* fileName)
{
    // Thrown as a pointer to a heap object, so a handler must catch CFileException* and see to its
    // deletion.
    throw new CFileException(cause, osError, fileName);
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException();
}

namespace
{
// The fopen mode for the framework's flags, as MFC builds it.
std::wstring StreamMode(UINT openFlags)
{
    // modeCreate with modeWrite and typeBinary gives "wb". modeWrite without modeCreate gives "a",
    // so existing content is kept and writes go to the end.
    std::wstring mode;
    if (openFlags & CFile::modeCreate)
        mode += (openFlags & CFile::modeNoTruncate) ? L'a' : L'w';
    else if (openFlags & CFile::modeWrite)
        mode += L'a';
    else
        mode += L'r';

    // Read-write access needs "+" where the letter alone gives one direction only.
    if ((mode[0] == L'r' && (openFlags & CFile::modeReadWrite)) ||
        (mode[0] != L'r' && !(openFlags & CFile::modeWrite)))
        mode += L'+';

    mode += (openFlags & CFile::typeBinary) ? L'b' : L't';
    return mode;
}
} // namespace

CStdioFile::~CStdioFile()
{
    // The result of fclose is ignored here, since a destructor must not throw. Call Close to learn
    // of a failed final write.
    if (m_pStream != nullptr)
        std::fclose(m_pStream);
}

BOOL CStdioFile::Open(const wchar_t* fileName, UINT openFlags, CFileException* error)
{
    // An object can be opened again without Close; the earlier stream is closed first, and an
    // error in doing so is not reported.
    if (m_pStream != nullptr)
    {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    m_strFileName = fileName != nullptr ? fileName : L"";
    m_pStream = ::_wfopen(m_strFileName.c_str(), StreamMode(openFlags).c_str());
    if (m_pStream == nullptr)
    {
        if (error != nullptr)
        {
            error->m_cause = CFileException::genericException;
            error->m_lOsError = static_cast<LONG>(_doserrno);
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    return TRUE;
}

void CStdioFile::Close()
{
    FILE* stream = m_pStream;
    // Cleared before fclose, because the stream is gone even when fclose fails: the destructor
    // must not close it again after the throw below. A second Close does nothing.
    m_pStream = nullptr;
    if (stream != nullptr && std::fclose(stream) != 0)
        AfxThrowFileException(CFileException::genericException, static_cast<LONG>(_doserrno), m_strFileName.c_str());
}
