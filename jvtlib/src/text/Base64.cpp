#include <jvtlib/text/Base64.h>

#include <cstdint>

namespace jvtlib
{

const std::string Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace
{
constexpr unsigned kBitsPerCharacter = 6;
constexpr unsigned kBitsPerByte = 8;
constexpr std::uint32_t kCharacterMask = 0x3F;
constexpr std::uint32_t kByteMask = 0xFF;
constexpr std::size_t kBytesPerGroup = 3;
constexpr std::size_t kCharactersPerGroup = 4;
constexpr char kPadding = '=';

char AlphabetCharacter(std::uint32_t group, unsigned index)
{
    const unsigned shift = (static_cast<unsigned>(kCharactersPerGroup) - 1 - index) * kBitsPerCharacter;
    return Base64Alphabet[(group >> shift) & kCharacterMask];
}

// The bytes of a group of up to four characters packed into 24 bits from the top.
void AppendGroupBytes(std::string& bytes, std::uint32_t group, std::size_t characters)
{
    // Two characters carry one whole byte, three carry two, four carry three.
    const std::size_t count = characters - 1;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((group >> (kBitsPerByte * (kBytesPerGroup - 1 - i))) & kByteMask);
}
} // namespace

std::string Base64Encode(const unsigned char* bytes, unsigned count)
{
    std::string text;
    if (bytes == nullptr || count == 0)
        return text;
    text.reserve((count + kBytesPerGroup - 1) / kBytesPerGroup * kCharactersPerGroup);
    for (std::size_t offset = 0; offset < count; offset += kBytesPerGroup)
    {
        const std::size_t remaining = count - offset;
        const std::size_t groupBytes = remaining < kBytesPerGroup ? remaining : kBytesPerGroup;
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < kBytesPerGroup; ++i)
        {
            group <<= kBitsPerByte;
            if (i < groupBytes)
                group |= bytes[offset + i];
        }
        // n bytes give n + 1 characters, then padding to a group of four.
        for (unsigned i = 0; i < kCharactersPerGroup; ++i)
            text += i <= groupBytes ? AlphabetCharacter(group, i) : kPadding;
    }
    return text;
}

std::string Base64Encode(const std::string& bytes)
{
    return Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

std::string Base64Decode(const std::string& text)
{
    std::string bytes;
    std::uint32_t group = 0;
    std::size_t characters = 0;
    for (const char character : text)
    {
        if (character == kPadding)
            break;
        const std::size_t value = Base64Alphabet.find(character);
        if (value == std::string::npos)
            break;
        group = (group << kBitsPerCharacter) | static_cast<std::uint32_t>(value);
        if (++characters == kCharactersPerGroup)
        {
            AppendGroupBytes(bytes, group, characters);
            group = 0;
            characters = 0;
        }
    }
    if (characters >= 2)
    {
        // Align the partial group to the top of 24 bits; its unused low bits are ignored.
        group <<= (kCharactersPerGroup - characters) * kBitsPerCharacter;
        AppendGroupBytes(bytes, group, characters);
    }
    return bytes;
}

} // namespace jvtlib
