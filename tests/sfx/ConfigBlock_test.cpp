/*
 * Checks how a configuration block is found in a program's bytes, deciphered and turned into text.
 * FindConfigBlock gives the place between two markers, DecryptConfigBlock the plain bytes without
 * padding, DecryptConfigText the wide text, and LoadConfigBlock does its work on a file. The
 * helpers need no encryption: they keep one known cipher block and choose the IV to get the wanted
 * text. Failures show in three different ways: empty output for unusable sizes or keys, an
 * exception for invalid UTF-8, and an HRESULT for files.
 */
#include "ConfigBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Written with a comma first, like the launcher does, so this program holds no marker itself.
std::string Marker(const char* disguised)
{
    // The caller's literal starts with a comma, and the semicolon is put in at run time. A
    // complete marker written as a literal would be stored in the test program, where the test
    // that expects no block in it could find it.
    std::string marker = disguised;
    marker[0] = ';';
    return marker;
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Start and length are byte offsets into the data, with start pointing just behind the start
// marker. They count for rows where a block is found.
struct FindCase
{
    const char* name;
    std::string data;
    bool found;
    std::size_t start;
    std::size_t length;
};

// Twenty bytes of tail: the scan never tests positions that close to the end.
const std::string kTail(20, 'T');

TEST(ConfigBlock, FindsTheBlockBetweenTheMarkers)
{
    const std::string start = Marker(",!@Install@!UTF-8!");
    const std::string end = Marker(",!@InstallEnd@!");
    // The start marker has 18 bytes and the end marker 15. The plain block therefore starts at 4 +
    // 18 = 22. In the row with two end markers the first one touches the start marker and counts
    // as content: 15 bytes plus "X" make 16. In the row with four bytes of tail, the end marker
    // begins 19 bytes before the end of the data, too late to be found.
    const FindCase cases[] = {
        {"plain block", "MZ.." + start + "BLOCK" + end + kTail, true, 4 + 18, 5},
        {"no start marker", "MZ..BLOCK" + end + kTail, false, 0, 0},
        {"no end marker", "MZ.." + start + "BLOCK" + kTail, false, 0, 0},
        {"end marker right after the start is not taken", start + end + "X" + end + kTail, true, 18, 16},
        {"end marker right after the start and no other", start + end + kTail, false, 0, 0},
        {"a second start marker is part of the block", start + "A" + start + "B" + end + kTail, true, 18, 20},
        {"an end marker within the last twenty bytes is not found",
         start + "BLOCK" + end + std::string(4, 'T'), false, 0, 0},
        {"too short to hold anything", std::string(20, 'x'), false, 0, 0},
        {"an end marker before the start does not count", end + start + "B" + end + kTail, true, 15 + 18, 1},
    };
    for (const FindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes data = ToBytes(c.data);
        // Preset to a value that no row expects, so an output that was not written is noticed.
        std::size_t blockStart = 99;
        std::size_t blockLength = 99;
        EXPECT_EQ(c.found, FindConfigBlock(data.data(), data.size(), blockStart, blockLength));
        // When nothing is found, the test makes no claim about the two outputs.
        if (c.found)
        {
            EXPECT_EQ(c.start, blockStart);
            EXPECT_EQ(c.length, blockLength);
        }
    }
}

// SP 800-38A F.2.2, first block: under this key the cipher block deciphers to
// plain XOR iv, so any wanted plain block can be made by choosing the IV.
const std::array<std::uint8_t, 16> kKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
const std::array<std::uint8_t, 16> kIv = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                          0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
const std::array<std::uint8_t, 16> kPlain = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96,
                                             0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
const std::array<std::uint8_t, 16> kCipher = {0x76, 0x49, 0xab, 0xac, 0x81, 0x19, 0xb2, 0x46,
                                              0xce, 0xe9, 0x8e, 0x9b, 0x12, 0xe9, 0x19, 0x7d};

// A block (IV and one cipher block) that deciphers to exactly these 16 bytes.
Bytes BlockFor(const std::array<std::uint8_t, 16>& wanted)
{
    Bytes block(32);
    // CBC mode XORs the deciphered block with the IV. Byte 0 deciphers to 0x6b ^ 0x00 = 0x6b; if
    // '[' (0x5b) is wanted, the IV byte becomes 0x6b ^ 0x5b = 0x30, and 0x6b ^ 0x30 gives 0x5b
    // again. The key and the cipher bytes stay the same for any text.
    for (std::size_t i = 0; i < 16; ++i)
        block[i] = static_cast<std::uint8_t>(kPlain[i] ^ kIv[i] ^ wanted[i]);
    std::memcpy(block.data() + 16, kCipher.data(), 16);
    return block;
}

// Each padding byte holds the number of padding bytes: "abc" is followed by 13 bytes of value 13.
// The text may have at most 15 bytes. With 16 no padding would be left, and a longer text would be
// copied past the end of the block.
std::array<std::uint8_t, 16> Padded(const std::string& text)
{
    std::array<std::uint8_t, 16> block{};
    const std::uint8_t padding = static_cast<std::uint8_t>(16 - text.size());
    block.fill(padding);
    std::memcpy(block.data(), text.data(), text.size());
    return block;
}

TEST(ConfigBlock, DecipheredTextLosesItsPadding)
{
    // Eleven bytes of text and five of padding. C3 A4 is the UTF-8 form of U+00E4, so the last two
    // text bytes become one wide character.
    const Bytes block = BlockFor(Padded("[main]\nA=\xC3\xA4"));
    std::wstring text;
    DecryptConfigText(text, block.data(), block.size(), kKey.data(), kKey.size());
    EXPECT_EQ(L"[main]\nA=\u00e4", text);

    const Bytes withMark = BlockFor(Padded("\xEF\xBB\xBF[main]"));
    DecryptConfigText(text, withMark.data(), withMark.size(), kKey.data(), kKey.size());
    EXPECT_EQ(L"\uFEFF[main]", text) << "a byte-order mark is kept as a character";
}

TEST(ConfigBlock, UnusableBlocksGiveNoText)
{
    // A valid block and key, so each call below fails because of the one argument it changes.
    const Bytes block = BlockFor(Padded("abc"));
    // The old content shows that a rejected block clears the output instead of leaving it alone.
    std::string bytes = "stale";
    DecryptConfigBlock(bytes, block.data(), 16, kKey.data(), kKey.size());
    EXPECT_TRUE(bytes.empty()) << "a block of only an IV";
    DecryptConfigBlock(bytes, block.data(), 31, kKey.data(), kKey.size());
    EXPECT_TRUE(bytes.empty()) << "cipher text not a multiple of 16";
    DecryptConfigBlock(bytes, block.data(), block.size(), kKey.data(), 15);
    EXPECT_TRUE(bytes.empty()) << "key of the wrong size";
    DecryptConfigBlock(bytes, block.data(), block.size(), nullptr, 16);
    EXPECT_TRUE(bytes.empty()) << "no key";

    std::array<std::uint8_t, 16> allPadding{};
    // Sixteen bytes of value 16 are the regular padding of an empty text, so the result is empty
    // without being an error.
    allPadding.fill(16);
    const Bytes empty = BlockFor(allPadding);
    DecryptConfigBlock(bytes, empty.data(), empty.size(), kKey.data(), kKey.size());
    EXPECT_TRUE(bytes.empty()) << "padding that removes everything";
}

// The padding is well formed in each row, so it is the UTF-8 conversion that fails. E2 82 lacks
// the third byte of its sequence, C3 lacks the second, and ED A0 80 would be U+D800, a surrogate
// that UTF-8 does not allow.
TEST(ConfigBlock, InvalidUtf8IsRejected)
{
    // A damaged block or a wrong key: nothing of it may reach the configuration.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"invalid bytes", "ok\x80\xff"},
        {"truncated last sequence", "[main]\nA=\xE2\x82"},
        {"truncated last two-byte sequence", "[main]\nA=\xC3"},
        {"encoded surrogate", "[main]\nA=\xED\xA0\x80"},
        {"encoded surrogate pair", "A=\xED\xA0\xB4\xED\xB4\x9E"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes block = BlockFor(Padded(c.text));
        std::wstring text = L"stale";
        EXPECT_THROW(DecryptConfigText(text, block.data(), block.size(), kKey.data(), kKey.size()),
                     std::range_error);
    }
}

TEST(ConfigBlock, KeyComesFromTheBuildSetting)
{
    const std::string hex = JVT_TEST_CONFIG_KEY;
    const std::vector<std::uint8_t> key = MakeConfigKey();
    ASSERT_EQ(16u, key.size());
    // Two hex digits make one byte, so byte i is read from characters 2i and 2i + 1. The key size
    // is asserted first because it bounds this loop.
    for (std::size_t i = 0; i < key.size(); ++i)
        EXPECT_EQ(std::stoul(hex.substr(i * 2, 2), nullptr, 16), key[i]) << "byte " << i;
}

TEST(ConfigBlock, MissingFileGivesItsError)
{
    std::wstring text = L"stale";
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), LoadConfigBlock(L"C:\\windows\\no_such_file.exe", text));
    // The old text is cleared on failure, so a caller that overlooks the error does not go on with
    // stale content.
    EXPECT_TRUE(text.empty());
}

TEST(ConfigBlock, OwnTestProgramHasNoBlock)
{
    wchar_t path[MAX_PATH] = {};
    // A null module handle names the running program itself, and a return value of 0 means
    // failure.
    ASSERT_NE(0u, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
    std::wstring text;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), LoadConfigBlock(path, text));
}
} // namespace
