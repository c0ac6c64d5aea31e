// filelengthcheck FILE: runs the launcher's own-file length check on any file, read as data,
// and prints "outcome=<name> recorded=<n> actual=<n> error=<hresult>". So a 64-bit test can
// check a 32-bit launcher, which this machine cannot run. Returns 0 when the check ran.
#include "OwnFileCheck.h"

#include <cstdio>

namespace
{
const char* OutcomeName(FileLengthOutcome outcome)
{
    switch (outcome)
    {
    case FileLengthOutcome::Match:
        return "Match";
    case FileLengthOutcome::Mismatch:
        return "Mismatch";
    case FileLengthOutcome::ReadFailed:
        return "ReadFailed";
    case FileLengthOutcome::NotExe:
        return "NotExe";
    case FileLengthOutcome::BadPeSignature:
        return "BadPeSignature";
    case FileLengthOutcome::NoLengthRecord:
        return "NoLengthRecord";
    }
    return "?";
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: filelengthcheck FILE\n", stderr);
        return 2;
    }
    const FileLengthCheck check = CheckFileLength(argv[1]);
    std::printf("outcome=%s recorded=%lld actual=%lld error=0x%08lX\n", OutcomeName(check.outcome),
                static_cast<long long>(check.recordedLength), static_cast<long long>(check.actualLength),
                static_cast<unsigned long>(check.error));
    return 0;
}
