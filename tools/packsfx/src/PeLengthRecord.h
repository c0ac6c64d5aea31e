#pragma once
// Finds where a launcher keeps its package-length record: the data of the RCDATA resource
// "_ZBL_VERIFY", 8 bytes that the launcher compares with its own file length at start-up.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace packsfx
{
inline constexpr std::size_t kLengthRecordSize = 8;

// File offset of the record's 8 bytes. Throws std::runtime_error with the reason when the
// image is not a PE file (PE32 or PE32+), is already signed (signing must follow packaging,
// or the signature would not cover the appended data), or has no 8-byte record.
std::size_t FindLengthRecord(const std::vector<unsigned char>& image);

// Writes the value as unsigned 64-bit little-endian at the offset.
void WriteLengthRecord(std::vector<unsigned char>& image, std::size_t offset, std::uint64_t length);
}
