#pragma once
// A file handle owner in the shape of ATL's CAtlFile: Create opens, the destructor closes.
// Only the operations the launcher uses exist; there is no transaction manager.
#include <windows.h>

class CAtlFile
{
public:
    CAtlFile() noexcept = default;
    ~CAtlFile() { Close(); }
    CAtlFile(const CAtlFile&) = delete;
    CAtlFile& operator=(const CAtlFile&) = delete;

    // Opens the file as CreateFileW does; returns S_OK or the HRESULT of the last error.
    HRESULT Create(const wchar_t* name, DWORD access, DWORD share, DWORD disposition,
                   DWORD attributes = FILE_ATTRIBUTE_NORMAL) noexcept
    {
        HANDLE handle = ::CreateFileW(name, access, share, nullptr, disposition, attributes, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return HRESULT_FROM_WIN32(::GetLastError());
        Attach(handle);
        return S_OK;
    }

    void Attach(HANDLE handle) noexcept
    {
        Close();
        m_h = handle;
    }

    HANDLE Detach() noexcept
    {
        HANDLE handle = m_h;
        m_h = nullptr;
        return handle;
    }

    void Close() noexcept
    {
        if (m_h != nullptr)
        {
            // Closing must not disturb the caller's view of the last error.
            const DWORD lastError = ::GetLastError();
            ::CloseHandle(m_h);
            ::SetLastError(lastError);
            m_h = nullptr;
        }
    }

    operator HANDLE() const noexcept { return m_h; }

    HANDLE m_h = nullptr;
};
