/*
 * Checks AES-128 CBC decryption against published vectors, then its return value for unusable
 * lengths and for each kind of padding. The function deciphers into the caller's buffer and
 * returns the number of bytes without the padding, or 0 when it refuses the length. The padding
 * cases need no encryption: they reuse the FIPS block, whose deciphered form is known, and choose
 * the block in front of it to get the wanted plain text.
 */
#include <jvtlib/crypto/Aes128Cbc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using Block = std::array<unsigned char, 16>;

// Takes two digits per byte, so "0a1" gives just 0x0a: an odd last digit is dropped.
Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Block XorBlocks(const Block& left, const Block& right)
{
    Block result = {};
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<unsigned char>(left[i] ^ right[i]);
    return result;
}

// The input may hold at most 16 bytes, as the copy does not check the size; a shorter one leaves
// zeros at the end.
Block ToBlock(const Bytes& bytes)
{
    Block block = {};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

// FIPS PUB 197 appendix C.1.
const Bytes kFipsKey = FromHex("000102030405060708090a0b0c0d0e0f");
const Bytes kFipsPlain = FromHex("00112233445566778899aabbccddeeff");
const Bytes kFipsCipher = FromHex("69c4e0d86a7b0430d8cdb78070b4c55a");

TEST(Aes128CbcDecrypt, FipsKnownAnswerWithZeroVector)
{
    // With a zero vector the xor of CBC changes nothing, so a single block gives the plain AES
    // result.
    const Bytes iv(16, 0);
    Bytes plain(16);
    EXPECT_EQ(16u, jvtlib::Aes128CbcDecrypt(plain.data(), kFipsCipher.data(), 16, kFipsKey.data(), iv.data(),
                                            jvtlib::kAesZeroPadding));
    EXPECT_EQ(kFipsPlain, plain);
}

TEST(Aes128CbcDecrypt, Sp800_38aCbcExampleWithChaining)
{
    // NIST SP 800-38A F.2.2, CBC-AES128.Decrypt.
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes cipher = FromHex("7649abac8119b246cee98e9b12e9197d"
                                 "5086cb9b507219ee95db113a917678b2"
                                 "73bed6b8e3c1743b7116e69e22229516"
                                 "3ff1caa1681fac09120eca307586e1a7");
    const Bytes expected = FromHex("6bc1bee22e409f96e93d7e117393172a"
                                   "ae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52ef"
                                   "f69f2445df4f9b17ad2b417be66c3710");
    // Copies taken before the call show that neither the key nor the vector is used as working
    // space.
    const Bytes keyBefore = key;
    const Bytes ivBefore = iv;
    Bytes plain(cipher.size());
    // The last plain byte is 0x10 and not zero, so zero padding takes nothing off and all 64 bytes
    // count. Counted padding would read that byte as 16 and give 48.
    EXPECT_EQ(64u, jvtlib::Aes128CbcDecrypt(plain.data(), cipher.data(), 64, key.data(), iv.data(),
                                            jvtlib::kAesZeroPadding));
    EXPECT_EQ(expected, plain);
    EXPECT_EQ(keyBefore, key);
    EXPECT_EQ(ivBefore, iv);
}

TEST(Aes128CbcDecrypt, UnusableLengthReturnsZeroAndWritesNothing)
{
    const Bytes iv(16, 0);
    const Bytes cipher(48, 0x5a);
    // Zero, and lengths that are not a multiple of the 16-byte block. The output is longer than
    // each of them and filled with 0xcc, so a stray write shows.
    for (const unsigned length : {0u, 1u, 15u, 17u, 31u})
    {
        SCOPED_TRACE(length);
        Bytes output(48, 0xcc);
        EXPECT_EQ(0u, jvtlib::Aes128CbcDecrypt(output.data(), cipher.data(), length, kFipsKey.data(), iv.data(),
                                               jvtlib::kAesCountedPadding));
        EXPECT_EQ(Bytes(48, 0xcc), output);
    }
}

// The plain text of a block is D(C) xor the previous cipher block, so choosing the previous
// block (or the vector) sets the deciphered last block without an enciphering routine.
struct PaddingCase
{
    const char* name;
    int mode;
    Block lastPlain;
    unsigned expectedPadding;
};

// Puts the tail, at most 16 bytes, at the end of a block of fill bytes: {0, 7} gives fourteen
// times 0x41, then 0 and 7. The fill is not zero, so a run of zero padding ends where the tail
// begins.
Block BlockEndingIn(std::initializer_list<unsigned char> tail, unsigned char fill = 0x41)
{
    Block block;
    block.fill(fill);
    std::copy(tail.begin(), tail.end(), block.end() - tail.size());
    return block;
}

TEST(Aes128CbcDecrypt, PaddingOfLastBlock)
{
    Block allZero = {};
    // Counted mode takes the number in the last byte, at most 16; zero mode counts the zero bytes
    // at the end, so {0, 7} has none.
    const PaddingCase cases[] = {
        {"counted 5", jvtlib::kAesCountedPadding, BlockEndingIn({5}), 5},
        {"counted 16", jvtlib::kAesCountedPadding, BlockEndingIn({16}), 16},
        {"counted 200 is capped", jvtlib::kAesCountedPadding, BlockEndingIn({200}), 16},
        {"counted 0", jvtlib::kAesCountedPadding, BlockEndingIn({0}), 0},
        {"counted ignores the other padding bytes", jvtlib::kAesCountedPadding, BlockEndingIn({9, 9, 3}), 3},
        {"zero none", jvtlib::kAesZeroPadding, BlockEndingIn({0, 7}), 0},
        {"zero three", jvtlib::kAesZeroPadding, BlockEndingIn({0, 0, 0}), 3},
        {"zero whole block", jvtlib::kAesZeroPadding, allZero, 16},
        {"other mode values mean zero padding", 7, BlockEndingIn({0, 0}), 2},
    };
    // Serves as D(C) of kFipsCipher. For "counted 5" the last byte of the first block is 0xff xor
    // 0x05 = 0xfa, and deciphering gives 0xff xor 0xfa = 0x05 again.
    const Block decipheredFips = ToBlock(kFipsPlain);
    const Block iv = {};
    for (const PaddingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Two blocks: the first is chosen so that the FIPS block after it deciphers to c.lastPlain.
        const Block first = XorBlocks(decipheredFips, c.lastPlain);
        Bytes cipher(first.begin(), first.end());
        cipher.insert(cipher.end(), kFipsCipher.begin(), kFipsCipher.end());
        Bytes plain(32);
        const unsigned count =
            jvtlib::Aes128CbcDecrypt(plain.data(), cipher.data(), 32, kFipsKey.data(), iv.data(), c.mode);
        // The count covers both blocks: "counted 5" gives 32 - 5 = 27, a whole block of padding
        // gives 16.
        EXPECT_EQ(32u - c.expectedPadding, count);
        // The padding stays in the output.
        EXPECT_EQ(Bytes(c.lastPlain.begin(), c.lastPlain.end()), Bytes(plain.begin() + 16, plain.end()));
    }
}

} // namespace
