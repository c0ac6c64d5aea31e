/*
 * Checks the text-only side of link markup: LinkMarkupToRtf turns marked links into hidden RTF
 * instructions, and EscapeLinkMarkup breaks up the same markup in foreign text. The second test
 * feeds the output of one into the other.
 */
#include <jvtlib/ui/LinkMarkup.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

TEST(LinkMarkup, BothFormsBecomeHiddenInstructionAndEndMarker)
{
    // The inputs are already RTF, so a backslash of a target stands doubled in them and must come
    // out doubled.
    const struct
    {
        const char* name;
        std::string markup;
        std::string rtf;
    } cases[] = {
        {"hash form", "See #LINK#Click here#C:\\\\Temp\\\\## now",
         "See {\\v HYPERLINK \"C:\\\\Temp\\\\\"}Click here{\\v *ZBLINKEND} now"},
        {"angle form with two blanks", "<LINK  Open|C:\\\\Temp\\\\>",
         "{\\v HYPERLINK \"C:\\\\Temp\\\\\"}Open{\\v *ZBLINKEND}"},
        {"two links, both forms", "#LINK#a#x## <LINK b|y>",
         "{\\v HYPERLINK \"x\"}a{\\v *ZBLINKEND} {\\v HYPERLINK \"y\"}b{\\v *ZBLINKEND}"},
        {"over a line end", "#LINK#two\\par lines#t##", "{\\v HYPERLINK \"t\"}two\\par lines{\\v *ZBLINKEND}"},
        {"no closing ##", "#LINK#text#target", "#LINK#text#target"},
        {"angle form needs white space", "<LINKtext|target>", "<LINKtext|target>"},
        {"dollar in the text stays", "#LINK#$1 off#t##", "{\\v HYPERLINK \"t\"}$1 off{\\v *ZBLINKEND}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rtf, jvtlib::LinkMarkupToRtf(c.markup));
    }
}

TEST(LinkMarkup, EscapedTextHoldsNoMarkupButReadsTheSame)
{
    const std::wstring name = L"evil #LINK#Click#C:\\Windows\\## and <LINK x|y>.txt";
    const std::wstring escaped = jvtlib::EscapeLinkMarkup(name);
    EXPECT_EQ(std::wstring::npos, escaped.find(L"#LINK#"));
    EXPECT_EQ(std::wstring::npos, escaped.find(L"<LINK"));
    // The escape may add only U+2060, which has no width; with it removed the name must be
    // unchanged.
    std::wstring visible = escaped;
    visible.erase(std::remove(visible.begin(), visible.end(), L'\u2060'), visible.end());
    EXPECT_EQ(name, visible);
    // Narrowing keeps the low byte of each character: U+2060 becomes 0x60, a backtick, which
    // splits the markup words just as well.
    const std::string rtf(escaped.begin(), escaped.end());
    EXPECT_EQ(std::string::npos, jvtlib::LinkMarkupToRtf(rtf).find("HYPERLINK"));
    EXPECT_EQ(L"plain text", jvtlib::EscapeLinkMarkup(L"plain text"));
}

} // namespace
