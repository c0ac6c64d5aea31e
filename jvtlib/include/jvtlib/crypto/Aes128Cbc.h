#pragma once
// AES-128 (FIPS PUB 197) decryption in cipher-block chaining mode (NIST SP 800-38A).
// There is no enciphering counterpart: the packaging tool enciphers.

namespace jvtlib
{

// Padding modes of Aes128CbcDecrypt.
// Counted (PKCS #7 style): the last byte is the padding count, taken as 16 when larger.
// The padding bytes are not checked.
constexpr int kAesCountedPadding = 1;
// Any other value: the trailing zero bytes of the last block are padding.
constexpr int kAesZeroPadding = 0;

// Deciphers length bytes (a multiple of 16) of input into output and returns how many of
// them are data, the padding of the last block discounted. A length of 0 or one that is not
// a multiple of 16 returns 0 and writes nothing. The output keeps the padding bytes.
// The output must not overlap the input: each cipher block is read again as the chaining
// value after its plain text has been written. A wrong key gives garbage, not an error.
unsigned Aes128CbcDecrypt(unsigned char* output, const unsigned char* input, unsigned length,
                          const unsigned char* key, const unsigned char* initialisationVector, int paddingMode);

} // namespace jvtlib
