#pragma once
// The configuration block as the launcher reads it: start marker, IV, AES-128-CBC cipher text
// of the configuration text, end marker.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace packsfx
{
inline constexpr std::size_t kConfigKeySize = 16;
using ConfigKey = std::array<unsigned char, kConfigKeySize>;

// 32 hexadecimal digits, byte 0 first; nothing for any other text.
std::optional<ConfigKey> ParseConfigKey(const std::string& hex);

// Offset of the first byte that breaks UTF-8 (RFC 3629: no overlong forms, surrogates or
// values above U+10FFFF), or nothing when the whole text is valid.
std::optional<std::size_t> FindInvalidUtf8(const std::vector<unsigned char>& text);

// Markers around a fresh random IV and the cipher text (PKCS#7 padding, 1 to 16 bytes).
// Throws std::runtime_error when the cipher or the random source fails.
std::vector<unsigned char> MakeConfigBlock(const std::vector<unsigned char>& configText, const ConfigKey& key);
}
