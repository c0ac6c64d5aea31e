#pragma once
// The human-readable text of a byte count.
#include <mfc/AfxString.h>

#include <cstdint>
#include <vector>

namespace jvtlib
{

// "0 KB" up to 102 bytes, then "%.1f KB", "%.1f MB", "%.2f GB" or "%.2f TB". The unit is chosen
// before rounding, so just under 1 MiB reads "1024.0 KB". unitNames holds the names for KB, MB,
// GB and TB; an empty list means those English names, a shorter one gets empty names.
CString FormatByteSize(std::uint64_t bytes, std::vector<CString> unitNames);

} // namespace jvtlib
