/*
 * Defines a small exception hierarchy around CException, with CFileException carrying a cause
 * code, a system error and a file name. The two functions declared at the end raise these types
 * and never return.
 */
#pragma once
// The framework's exception classes. As in MFC they are thrown as heap pointers: the catcher
// owns the object and releases it with Delete().
#include <mfc/AfxString.h>

#include <windows.h>

class CException
{
public:
    CException() = default;
    // Virtual, so that Delete through a CException pointer also destroys derived members such as
    // m_strFileName.
    virtual ~CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Requires an object made with new; the pointer is invalid afterwards.
    void Delete() noexcept { delete this; }
};

class CInvalidArgException : public CException
{
};

class CFileException : public CException
{
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    // A null file name is stored as an empty string, since a std::wstring cannot be built from
    // null.
    explicit CFileException(int cause = none, LONG osError = -1, const wchar_t* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName != nullptr ? fileName : L"")
    {
    }

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const wchar_t* fileName = nullptr);
[[noreturn]] void AfxThrowInvalidArgException();
