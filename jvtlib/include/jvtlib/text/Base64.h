#pragma once
// Base64 of RFC 4648 (section 4) with "=" padding and no line breaks.
#include <string>

namespace jvtlib
{

// The 64 characters in value order 0 to 63.
extern const std::string Base64Alphabet;

std::string Base64Encode(const unsigned char* bytes, unsigned count);
std::string Base64Encode(const std::string& bytes);

// Reads up to the first "=" or the first character outside the alphabet (white space and line
// breaks included) and ignores the rest. A final group of 2 or 3 characters gives 1 or 2 bytes;
// padding is not required and a single leftover character gives nothing.
std::string Base64Decode(const std::string& text);

} // namespace jvtlib
