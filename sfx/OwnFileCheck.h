#pragma once
// The length check of a launcher file: the length recorded at packaging time (the end of the
// Authenticode signature of a signed file, otherwise the 8-byte RCDATA resource "_ZBL_VERIFY")
// against the length the file system reports. A package cut short or extended in transfer
// must not be extracted.
#include <windows.h>

#include <cstdint>

enum class FileLengthOutcome
{
    Match,
    Mismatch,
    ReadFailed,      // the file could not be opened or mapped; error holds the HRESULT
    NotExe,          // no "MZ" at the start
    BadPeSignature,  // no "PE\0\0" where the header offset points, or not inside the first MiB
    NoLengthRecord,  // unsigned, and no 8-byte "_ZBL_VERIFY" resource
};

struct FileLengthCheck
{
    FileLengthOutcome outcome = FileLengthOutcome::ReadFailed;
    HRESULT error = S_OK;
    std::int64_t recordedLength = 0;
    std::int64_t actualLength = 0;  // -1 when the file's attributes cannot be read
};

// Reads the PE headers from the file's first MiB, for PE32 and PE32+ files alike (the file is
// read as data, whatever program runs the check).
FileLengthCheck CheckFileLength(const wchar_t* path);
