#pragma once
// Opening a file that another process may briefly hold (a virus scanner, an indexer).
#include <mfc/AtlFile.h>

#include <windows.h>

#include <functional>

namespace jvtlib
{

// Opens the file as CAtlFile::Create does (FILE_ATTRIBUTE_NORMAL), making up to five attempts
// while the file is held without sharing: 250 ms before each of the first four, about one
// second in all. Returns S_OK with the handle in the file object, the first error that is not
// a sharing violation, or HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) after the fifth attempt.
HRESULT CreateFileWithRetry(CAtlFile& file, const wchar_t* name, DWORD desiredAccess, DWORD shareMode,
                            DWORD creationDisposition);

// The same with the delay made by `pause` (given the milliseconds) instead of Sleep, so that a
// caller can see each delay as it happens.
HRESULT CreateFileWithRetry(CAtlFile& file, const wchar_t* name, DWORD desiredAccess, DWORD shareMode,
                            DWORD creationDisposition, const std::function<void(DWORD)>& pause);

} // namespace jvtlib
