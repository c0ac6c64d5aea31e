/*
 * Pins down the Base64 encoder and decoder with fixed examples and a round trip over all byte
 * values. Encoding pads to groups of four, while decoding also accepts missing padding and returns
 * what it has at the first foreign character.
 */
#include <jvtlib/text/Base64.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Base64, AlphabetIsTheStandardOneInValueOrder)
{
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", jvtlib::Base64Alphabet);
}

TEST(Base64, EncodePadsTheLastGroup)
{
    const struct
    {
        // A std::string, because one case contains a zero byte and has to be built with an
        // explicit length of 4.
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
        {"", ""},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe\x01", 4), "AP/+AQ=="},
        {"-x C:\\Temp", "LXggQzpcVGVtcA=="},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, jvtlib::Base64Encode(c.bytes));
        EXPECT_EQ(c.expected, jvtlib::Base64Encode(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                   static_cast<unsigned>(c.bytes.size())));
    }
}

TEST(Base64, DecodeStopsAtPaddingOrAnyForeignCharacter)
{
    // Only whole bytes are returned. Y alone holds 6 bits and gives nothing; YW holds 12, so YW J
    // gives a and drops the other 4. In YR, R is 17, binary 010001, whose top two bits complete
    // the a.
    const struct
    {
        const char* text;
        std::string expected;
    } cases[] = {
        {"YWJj", "abc"},
        {"YWI=", "ab"},
        {"YWI", "ab"},
        {"YQ", "a"},
        {"YQ==", "a"},
        {"Y", ""},
        {"YW J", "a"},
        {"YWJj\r\nYWJj", "abc"},
        {"=YWJj", ""},
        {"YQ==YWJj", "a"},
        {"AP/+AQ==", std::string("\0\xff\xfe\x01", 4)},
        {"YR", "a"},  // the unused low bits of a final group are ignored
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, jvtlib::Base64Decode(c.text));
    }
}

TEST(Base64, AllByteValuesRoundTrip)
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    // Lengths 256 down to 252 cover every remainder modulo 3, and so each kind of padding.
    for (std::size_t length = 0; length <= 4; ++length)
    {
        SCOPED_TRACE(length);
        const std::string input = bytes.substr(0, bytes.size() - length);
        EXPECT_EQ(input, jvtlib::Base64Decode(jvtlib::Base64Encode(input)));
    }
}

} // namespace
