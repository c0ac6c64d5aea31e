#pragma once
// A unique folder under the temporary folder (or the given parent folder, ending with a
// backslash) for tests that need real files; removed with everything in it (read-only files
// included) when the owner goes.
#include <jvtlib/sys/Handle.h>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <windows.h>

#include <string>

namespace jvtlib_test
{

class ScratchFolder
{
public:
    explicit ScratchFolder(const std::wstring& prefix = L"jvt-test", std::wstring parent = std::wstring())
    {
        if (parent.empty())
        {
            wchar_t temp[MAX_PATH + 1] = {};
            ::GetTempPathW(MAX_PATH + 1, temp);
            parent = temp;
        }
        static unsigned counter = 0;
        m_path = parent + prefix + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(::GetTickCount()) + L"-" + std::to_wstring(++counter);
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~ScratchFolder()
    {
        // A program a test started (an installer, a script run by Explorer) may still be
        // ending and hold the folder as its current directory for a moment.
        constexpr int kRemoveAttempts = 20;
        constexpr DWORD kRetryIntervalMs = 100;
        const boost::filesystem::path path(m_path);
        for (int attempt = 0; attempt < kRemoveAttempts; ++attempt)
        {
            boost::system::error_code error;
            boost::filesystem::remove_all(path, error);
            if (!boost::filesystem::exists(path, error))
                return;
            ::Sleep(kRetryIntervalMs);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path without a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& relative) const { return m_path + L"\\" + relative; }

private:
    std::wstring m_path;
};

// The whole content of a file (empty when it cannot be opened), read while others may write it.
inline std::string ReadFileBytes(const std::wstring& path)
{
    std::string content;
    const jvtlib::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return content;
    char buffer[256];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read != 0)
        content.append(buffer, read);
    return content;
}

inline bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void WriteFile(const std::wstring& path, const std::string& content, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    const jvtlib::UniqueHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    if (!file)
        return;
    DWORD written = 0;
    ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

} // namespace jvtlib_test
