#pragma once
// Reading a launcher's PE headers and resource tree from its bytes, without loading it: PE32
// and PE32+ alike. Every function throws std::runtime_error with the reason when the bytes are
// not a PE file or its headers point outside it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace packsfx
{
// Where the data of one resource lies in the file.
struct RcDataLocation
{
    std::size_t offset;
    std::size_t size;
};

// Whether the file carries a signature (its security directory is set).
bool IsSigned(const std::vector<unsigned char>& image);

// The first language's data of the RCDATA resource with that string name (compared ignoring
// the case of ASCII letters, as FindResource does); nothing when there is no such resource.
std::optional<RcDataLocation> FindRcData(const std::vector<unsigned char>& image, std::u16string_view name);
}
