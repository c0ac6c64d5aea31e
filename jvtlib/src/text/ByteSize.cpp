/*
 * Formats a byte count as a number with a unit, choosing the largest of four units that the size
 * reaches: 1536 bytes give 1.5 KB.
 */
#include <jvtlib/text/ByteSize.h>

#include <jvtlib/text/StringUtils.h>

namespace jvtlib
{
namespace
{
constexpr std::size_t kUnitCount = 4;
constexpr double kKibibyte = 1024.0;
constexpr double kMebibyte = kKibibyte * 1024.0;
constexpr double kGibibyte = kMebibyte * 1024.0;
constexpr double kTebibyte = kGibibyte * 1024.0;
// Below a tenth of a kilobyte the number would print as 0.0.
constexpr double kSmallestShownKilobytes = 0.1;
} // namespace

CString FormatByteSize(std::uint64_t bytes, std::vector<CString> unitNames)
{
    if (unitNames.empty())
        unitNames = {L"KB", L"MB", L"GB", L"TB"};
    // Makes indexes 0 to 3 valid: missing names become empty and surplus ones are dropped.
    unitNames.resize(kUnitCount);

    const double size = static_cast<double>(bytes);
    // 102 bytes are 0.0996 KB and give a plain 0, while 103 bytes print as 0.1.
    if (size / kKibibyte < kSmallestShownKilobytes)
        return L"0 " + unitNames[0];
    // The unit is chosen before rounding, so 1048575 bytes print as 1024.0 KB and one byte more as
    // 1.0 MB.
    if (size < kMebibyte)
        return FormatString(L"%.1f ", size / kKibibyte) + unitNames[0];
    if (size < kGibibyte)
        return FormatString(L"%.1f ", size / kMebibyte) + unitNames[1];
    if (size < kTebibyte)
        return FormatString(L"%.2f ", size / kGibibyte) + unitNames[2];
    return FormatString(L"%.2f ", size / kTebibyte) + unitNames[3];
}

} // namespace jvtlib
