/*
 * Locates the 8-byte record in a launcher's image and stores a length there. The offset
 * FindLengthRecord returns is meant for WriteLengthRecord, and holds only while no bytes are
 * inserted or removed before it.
 */
#include "PeLengthRecord.h"

#include "PeResources.h"

#include <stdexcept>
#include <string>

namespace packsfx
{
namespace
{
constexpr std::u16string_view kRecordName = u"_ZBL_VERIFY";
}

std::size_t FindLengthRecord(const std::vector<unsigned char>& image)
{
    if (IsSigned(image))
        throw std::runtime_error("is already signed; sign the package after packaging, not the launcher before");
    const auto record = FindRcData(image, kRecordName);
    if (!record)
        throw std::runtime_error("has no RCDATA resource \"_ZBL_VERIFY\" (the package length record)");
    if (record->size != kLengthRecordSize)
        throw std::runtime_error("has a resource \"_ZBL_VERIFY\" of " + std::to_string(record->size) +
                                 " bytes; it must be exactly 8 bytes");
    return record->offset;
}

void WriteLengthRecord(std::vector<unsigned char>& image, std::size_t offset, std::uint64_t length)
{
    // Low byte first: 0x1234 is stored as 34 12 and six zero bytes.
    for (std::size_t i = 0; i < kLengthRecordSize; ++i)
        image.at(offset + i) = static_cast<unsigned char>(length >> (8 * i));
}
}
