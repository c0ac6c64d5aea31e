/*
 * Opens or creates a file through CAtlFile and tries again while a sharing violation blocks it.
 * The short overload forwards to the long one with Sleep as the pause, so both run the same loop.
 */
#include <jvtlib/io/CreateFileWithRetry.h>

namespace jvtlib
{
namespace
{
constexpr int kOpenAttempts = 5;
constexpr DWORD kRetryDelayMilliseconds = 250;
} // namespace

HRESULT CreateFileWithRetry(CAtlFile& file, const wchar_t* name, DWORD desiredAccess, DWORD shareMode,
                            DWORD creationDisposition)
{
    return CreateFileWithRetry(file, name, desiredAccess, shareMode, creationDisposition,
                               [](DWORD milliseconds) { ::Sleep(milliseconds); });
}

HRESULT CreateFileWithRetry(CAtlFile& file, const wchar_t* name, DWORD desiredAccess, DWORD shareMode,
                            DWORD creationDisposition, const std::function<void(DWORD)>& pause)
{
    HRESULT result = E_FAIL;
    // The pauses of 250 ms before attempts 1 to 4 add up to 1000 ms at most.
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt)
    {
        // The last attempt follows the fourth delay directly.
        if (attempt < kOpenAttempts)
            pause(kRetryDelayMilliseconds);
        result = file.Create(name, desiredAccess, shareMode, creationDisposition, FILE_ATTRIBUTE_NORMAL);
        // A sharing violation can clear once the other handle closes, so it alone is retried;
        // success and other failures return at once.
        if (result != HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION))
            return result;
    }
    return result;
}

} // namespace jvtlib
