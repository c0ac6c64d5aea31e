/*
 * Turns configuration text into the enciphered block, framed by markers, that goes into a package,
 * and offers the checks that come before it. The key arrives as hexadecimal text, becomes a
 * ConfigKey and then enciphers the text. MakeConfigBlock does not look at the encoding of its
 * text, so a caller that needs UTF-8 runs FindInvalidUtf8 first. The functions share no state. An
 * empty result means failure from ParseConfigKey but success from FindInvalidUtf8.
 */
#include "ConfigBlock.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace packsfx
{
namespace
{
constexpr std::string_view kStartMarker = ";!@Install@!UTF-8!";
constexpr std::string_view kEndMarker = ";!@InstallEnd@!";
constexpr std::size_t kIvSize = 16;
// Also the most that padding can add, so it serves as the headroom for the cipher text.
constexpr std::size_t kAesBlockSize = 16;

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;
}

std::optional<ConfigKey> ParseConfigKey(const std::string& hex)
{
    // Checked first, so that the pair indexes below stay inside the text.
    if (hex.size() != 2 * kConfigKeySize)
        return std::nullopt;
    ConfigKey key{};
    for (std::size_t i = 0; i < kConfigKeySize; ++i)
    {
        // The first digit of a pair is the high half: "7f" gives 7 * 16 + 15 = 127.
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

// Walks one encoded character at a time: the lead byte fixes the length and the range of the
// second byte. The offset returned is that of the lead byte, even when a later byte is the wrong
// one: ED A0 80 at offset 5 gives 5, because after ED the second byte may be at most 9F.
std::optional<std::size_t> FindInvalidUtf8(const std::vector<unsigned char>& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = text[i];
        std::size_t length = 0;
        // Allowed range of the second byte; it is what rules out overlong forms, surrogates
        // and values above U+10FFFF.
        unsigned char secondMin = 0x80;
        unsigned char secondMax = 0xBF;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            if (lead == 0xE0)
                secondMin = 0xA0;
            else if (lead == 0xED)
                secondMax = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            if (lead == 0xF0)
                secondMin = 0x90;
            else if (lead == 0xF4)
                secondMax = 0x8F;
        }
        else
            return i;

        // A sequence cut off by the end of the text is invalid; this also keeps text[i + k] in
        // range.
        if (text.size() - i < length)
            return i;
        for (std::size_t k = 1; k < length; ++k)
        {
            const unsigned char next = text[i + k];
            const unsigned char low = k == 1 ? secondMin : 0x80;
            const unsigned char high = k == 1 ? secondMax : 0xBF;
            if (next < low || next > high)
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

std::vector<unsigned char> MakeConfigBlock(const std::vector<unsigned char>& configText, const ConfigKey& key)
{
    // EVP takes the length as an int.
    if (configText.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - kAesBlockSize)
        throw std::runtime_error("the configuration is too large");

    // CBC needs an unpredictable IV for each message. It goes into the block unenciphered, because
    // deciphering needs it.
    unsigned char iv[kIvSize];
    if (RAND_bytes(iv, sizeof iv) != 1)
        throw std::runtime_error("no random bytes for the IV");

    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        throw std::runtime_error("cannot create a cipher context");
    // OpenSSL's default block padding is PKCS#7: always 1 to 16 bytes, each holding the count.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv) != 1)
        throw std::runtime_error("cannot set up AES-128-CBC");

    // For 100 bytes of text, Update writes 96 and Final writes 16 (the last 4 and 12 of padding),
    // 112 in all. A length that is a multiple of 16 gains a whole block, so an empty text gives 16
    // bytes.
    std::vector<unsigned char> cipherText(configText.size() + kAesBlockSize);
    int written = 0;
    if (EVP_EncryptUpdate(context.get(), cipherText.data(), &written, configText.data(),
                          static_cast<int>(configText.size())) != 1)
        throw std::runtime_error("enciphering the configuration failed");
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(context.get(), cipherText.data() + written, &finalWritten) != 1)
        throw std::runtime_error("enciphering the configuration failed");
    cipherText.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten));

    // With the 112 bytes of the example above: 18 + 16 + 112 + 15 = 161.
    std::vector<unsigned char> block(kStartMarker.size() + kIvSize + cipherText.size() + kEndMarker.size());
    auto next = std::copy(kStartMarker.begin(), kStartMarker.end(), block.begin());
    next = std::copy(iv, iv + kIvSize, next);
    next = std::copy(cipherText.begin(), cipherText.end(), next);
    std::copy(kEndMarker.begin(), kEndMarker.end(), next);
    return block;
}
}
