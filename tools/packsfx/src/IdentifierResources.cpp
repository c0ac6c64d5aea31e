/*
 * Overwrites a named resource inside a launcher image held in memory, after checking that the name
 * and the value suit it. The image keeps its size, so offsets found earlier stay valid.
 */
#include "IdentifierResources.h"

#include "ConfigBlock.h"
#include "PeResources.h"

#include <algorithm>
#include <stdexcept>

namespace packsfx
{
namespace
{
// Each is three characters long, which the compare below relies on.
const char* const kIdentifierPrefixes[] = {"ZBL", "ZB_"};

bool IsIdentifierName(const std::string& name)
{
    // Plain ASCII lets the name be widened character by character to UTF-16 for the resource
    // lookup.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
    return ascii && std::any_of(std::begin(kIdentifierPrefixes), std::end(kIdentifierPrefixes),
                                [&name](const std::string& prefix) { return name.compare(0, 3, prefix) == 0; });
}
}

void FillIdentifier(std::vector<unsigned char>& image, const std::string& name, const std::string& value)
{
    // The launcher only reads names that begin with these prefixes, case and all.
    if (!IsIdentifierName(name))
        throw std::runtime_error("\"" + name + "\" is not an identifier name (it must begin with ZBL or ZB_)");
    const std::vector<unsigned char> bytes(value.begin(), value.end());
    if (FindInvalidUtf8(bytes))
        throw std::runtime_error("the value of " + name + " is not valid UTF-8");
    // Zero is valid UTF-8, so the check above lets it through.
    if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end())
        throw std::runtime_error("the value of " + name + " holds a zero byte");

    const auto resource = FindRcData(image, std::u16string(name.begin(), name.end()));
    // The message has no subject because the caller puts the launcher's path before it.
    if (!resource)
        throw std::runtime_error("has no identifier resource \"" + name + "\"");
    if (bytes.size() > resource->size)
        throw std::runtime_error("the value of " + name + " is " + std::to_string(bytes.size()) +
                                 " bytes; its resource holds " + std::to_string(resource->size));
    // A 5-byte value in a 64-byte resource is followed by 59 zeros, which also clears a longer
    // value written earlier.
    const auto data = image.begin() + static_cast<std::ptrdiff_t>(resource->offset);
    std::fill(std::copy(bytes.begin(), bytes.end(), data), data + static_cast<std::ptrdiff_t>(resource->size), 0);
}
}
