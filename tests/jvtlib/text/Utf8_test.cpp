/*
 * Checks the conversions between UTF-16 and UTF-8, for standard strings and for the CString
 * variants that take a length. Valid text must survive in both directions, while one malformed
 * spot makes the whole result empty. The two constants at the top hold the same text in both
 * encodings and serve the round trips as well as the length tests.
 */
#include <jvtlib/text/Utf8.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// "aä€𝄞": one, two, three and four UTF-8 bytes; the last is a surrogate pair in UTF-16.
const std::wstring kWide = L"a\u00e4\u20ac\U0001D11E";
// Ten bytes stand for five UTF-16 units: 1 + 2 + 3 + 4 bytes against 1 + 1 + 1 + 2 units.
const std::string kUtf8 = "a\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e";

TEST(Utf8, StandardStringsRoundTripAllLengthsOfSequence)
{
    EXPECT_EQ(kUtf8, jvtlib::WideToUtf8(kWide));
    EXPECT_EQ(kUtf8, jvtlib::WideToUtf8(kWide.c_str()));
    EXPECT_EQ(kWide, jvtlib::Utf8ToWide(kUtf8));
    EXPECT_EQ(kWide, jvtlib::Utf8ToWide(kUtf8.c_str()));
    EXPECT_EQ("", jvtlib::WideToUtf8(std::wstring()));
    EXPECT_EQ(L"", jvtlib::Utf8ToWide(std::string()));
    // The code points next to the surrogate range are valid.
    EXPECT_EQ(L"\uD7FF\uE000", jvtlib::Utf8ToWide("\xed\x9f\xbf\xee\x80\x80"));
    // The highest code point there is; the next one, f4 90 80 80, is among the rejected inputs
    // below.
    EXPECT_EQ(L"\U0010FFFF", jvtlib::Utf8ToWide("\xf4\x8f\xbf\xbf"));
}

TEST(Utf8, WideToUtf8RejectsUnpairedSurrogates)
{
    const struct
    {
        const char* name;
        std::wstring text;
    } cases[] = {
        {"high surrogate then A", std::wstring(L"x") + wchar_t(0xD834) + L"A"},
        {"high surrogate at the end", std::wstring(L"x") + wchar_t(0xD834)},
        {"low surrogate alone", std::wstring(L"x") + wchar_t(0xDD1E) + L"A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ("", jvtlib::WideToUtf8(c.text));
        EXPECT_EQ("", jvtlib::WideToUtf8(c.text.c_str()));
    }
}

TEST(Utf8, Utf8ToWideRejectsMalformedInput)
{
    const struct
    {
        const char* name;
        // Some literals are written in two pieces because a hexadecimal escape takes in every hex
        // digit that follows: \x80abc would be one escape, not a byte and three letters.
        std::string text;
    } cases[] = {
        {"continuation byte first", "\x80" "abc"},
        {"truncated sequence at the end", "ab\xe2\x82"},
        {"truncated four-byte sequence at the end", "ab\xf0\x9d\x84"},
        {"sequence cut by ASCII", "a\xc3" "b"},
        {"overlong encoding of NUL", "a\xc0\x80"},
        {"encoded surrogate", "a\xed\xa0\x80"},
        {"encoded surrogate pair", "a\xed\xa0\xb4\xed\xb4\x9e"},
        {"beyond U+10FFFF", "a\xf4\x90\x80\x80"},
        {"invalid byte", "a\xff"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(L"", jvtlib::Utf8ToWide(c.text));
    }
}

TEST(Utf8, NullCStringsGiveEmptyText)
{
    EXPECT_EQ("", jvtlib::WideToUtf8(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(L"", jvtlib::Utf8ToWide(static_cast<const char*>(nullptr)));
}

TEST(Utf8, Utf8ToCStringWHonoursLength)
{
    const char nulFirst[] = "\0abcd";
    const char withNul[] = {'a', '\0', 'b'};
    EXPECT_EQ(L"", jvtlib::Utf8ToCStringW(nullptr, -1));
    EXPECT_EQ(L"", jvtlib::Utf8ToCStringW("ab", 0));
    // A text that begins with NUL gives an empty result although the length says 5, whereas a NUL
    // further in is kept, as the three-character case below shows.
    EXPECT_EQ(L"", jvtlib::Utf8ToCStringW(nulFirst, 5));
    // A length of -1 means up to the terminator.
    EXPECT_EQ(L"ab", jvtlib::Utf8ToCStringW("ab", -1));
    EXPECT_EQ(L"a", jvtlib::Utf8ToCStringW("ab", 1));
    EXPECT_EQ(std::wstring(L"a\0b", 3), jvtlib::Utf8ToCStringW(withNul, 3));
    EXPECT_EQ(kWide, jvtlib::Utf8ToCStringW(kUtf8.c_str(), -1));
    EXPECT_EQ(kWide, jvtlib::Utf8ToCStringW(kUtf8.data(), static_cast<int>(kUtf8.size())));
}

TEST(Utf8, WideToUtf8CStringAHonoursLength)
{
    const wchar_t nulFirst[] = L"\0abcd";
    const wchar_t withNul[] = {L'a', L'\0', L'b'};
    EXPECT_EQ("", jvtlib::WideToUtf8CStringA(nullptr, -1));
    EXPECT_EQ("", jvtlib::WideToUtf8CStringA(L"ab", 0));
    EXPECT_EQ("", jvtlib::WideToUtf8CStringA(nulFirst, 5));
    EXPECT_EQ("ab", jvtlib::WideToUtf8CStringA(L"ab", -1));
    EXPECT_EQ(std::string("a\0b", 3), jvtlib::WideToUtf8CStringA(withNul, 3));
    // Four bytes from two units: the buffer bound must hold a whole surrogate pair.
    EXPECT_EQ(kUtf8, jvtlib::WideToUtf8CStringA(kWide.c_str(), -1));
    // The length counts UTF-16 units, so this single character needs a 2.
    EXPECT_EQ("\xf0\x9d\x84\x9e", jvtlib::WideToUtf8CStringA(L"\U0001D11E", 2));
}

} // namespace
