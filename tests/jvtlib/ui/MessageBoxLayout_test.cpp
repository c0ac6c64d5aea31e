// The message box's sizes, its template and its body text, without a window.
#include <jvtlib/ui/BigMessageBox.h>
#include <jvtlib/ui/DialogTemplateBuilder.h>
#include <jvtlib/ui/RtfText.h>

#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
using jvtlib::BigMessageBoxLayoutInput;
using jvtlib::BigMessageBoxMetrics;

// Leaves the screen out of the result: no text here reaches this limit.
constexpr SIZE kNoLimit = {LONG_MAX, LONG_MAX};
// Handed to the layout, so the expected numbers do not hang on the system's metrics.
constexpr int kScrollBar = 17;

// At 120 dpi the values grow by 1.25: 90 gives 112.5 and so 113, 26 gives 32.5 and so 33, 270
// gives 337.5 and so 338. Truncation would fail here, while 144 and 192 dpi give whole numbers.
TEST(BigMessageBoxMetrics, ScaleWithTheResolutionHalvesAwayFromZero)
{
    const struct
    {
        int dpi;
        BigMessageBoxMetrics expected;
    } cases[] = {
        {96, {12, 12, 90, 26, 8, 8, 270, 60, 600, 360, 32, 32}},
        {120, {15, 15, 113, 33, 10, 10, 338, 75, 750, 450, 40, 40}},
        {144, {18, 18, 135, 39, 12, 12, 405, 90, 900, 540, 48, 48}},
        {192, {24, 24, 180, 52, 16, 16, 540, 120, 1200, 720, 64, 64}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dpi);
        const BigMessageBoxMetrics m = jvtlib::GetBigMessageBoxMetrics(c.dpi);
        // Compares raw bytes, so the struct must stay without padding. A field missing from the
        // table counts as zero there.
        EXPECT_EQ(0, std::memcmp(&c.expected, &m, sizeof(m)));
    }
}

// The default label of 20 pixels is narrow enough for the minimum button width. hasIcon and
// fixedSize keep the struct's defaults until a test sets them.
BigMessageBoxLayoutInput Input(LONG textWidth, LONG textHeight, std::vector<int> labels = {20})
{
    BigMessageBoxLayoutInput input;
    input.text = {textWidth, textHeight};
    input.labelWidths = std::move(labels);
    input.scrollBarWidth = kScrollBar;
    input.maxClient = kNoLimit;
    return input;
}

TEST(BigMessageBoxLayout, ShortTextGetsTheMinimumSizesAndOneButton)
{
    const BigMessageBoxMetrics m = jvtlib::GetBigMessageBoxMetrics(96);
    for (const bool icon : {false, true})
    {
        SCOPED_TRACE(icon ? "with icon" : "without icon");
        BigMessageBoxLayoutInput input = Input(100, 16);
        input.hasIcon = icon;
        const auto layout = jvtlib::LayoutBigMessageBox(m, input);
        EXPECT_FALSE(layout.resizable);
        EXPECT_FALSE(layout.textScrolls);
        EXPECT_EQ(51, layout.footerHeight);
        EXPECT_EQ(60, layout.body.bottom - layout.body.top) << "the minimum text height exceeds the icon";
        // The icon moves the text by its width and a gap: 12 + 32 + 12 = 56.
        EXPECT_EQ(icon ? 56 : 12, layout.body.left);
        EXPECT_EQ(270, layout.client.cx);
        EXPECT_EQ(12 + 60 + 12 + 51, layout.client.cy);
        ASSERT_EQ(1u, layout.buttons.size());
        EXPECT_EQ((RECT{270 - 12 - 90, 135 - 12 - 26, 270 - 12, 135 - 12}), layout.buttons[0]);
        EXPECT_EQ(270, layout.body.right) << "the text area widens to the minimum width; its margin is inside";
    }
}

TEST(BigMessageBoxLayout, TallTextScrollsUnlessFixedSize)
{
    const BigMessageBoxMetrics m = jvtlib::GetBigMessageBoxMetrics(96);
    // 900 pixels of text exceed the maximum of 360 at 96 dpi, so the body is cut to 360 and
    // scrolls. The fixed size below skips that maximum.
    BigMessageBoxLayoutInput input = Input(500, 900);
    auto layout = jvtlib::LayoutBigMessageBox(m, input);
    EXPECT_TRUE(layout.resizable);
    EXPECT_TRUE(layout.textScrolls);
    EXPECT_EQ(360, layout.body.bottom - layout.body.top);
    EXPECT_EQ(500 + kScrollBar, layout.body.right - layout.body.left);

    input.fixedSize = true;
    layout = jvtlib::LayoutBigMessageBox(m, input);
    EXPECT_FALSE(layout.resizable);
    EXPECT_FALSE(layout.textScrolls) << "shown at full height";
    EXPECT_EQ(900, layout.body.bottom - layout.body.top);
    EXPECT_EQ(500 + kScrollBar, layout.body.right - layout.body.left) << "the width still holds the scroll bar";
}

TEST(BigMessageBoxLayout, NeverGrowsPastTheWorkArea)
{
    const BigMessageBoxMetrics m = jvtlib::GetBigMessageBoxMetrics(96);
    const struct
    {
        const char* name;
        bool fixedSize;
        LONG textHeight;
    } cases[] = {
        {"fixed size, taller than the screen", true, 3000},
        {"not scrolling by itself", false, 300},
        {"resizable, maximum height still too tall", false, 3000},
    };
    // The 300-pixel text is under the 360 maximum, but with two margins of 12 and the footer of 51
    // it needs 375, and the client may have only 250. So it is the limit, not the maximum, that
    // makes it scroll.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BigMessageBoxLayoutInput input = Input(400, c.textHeight);
        input.fixedSize = c.fixedSize;
        input.maxClient = {700, 250};
        const auto layout = jvtlib::LayoutBigMessageBox(m, input);
        EXPECT_LE(layout.client.cy, 250);
        EXPECT_TRUE(layout.textScrolls);
        EXPECT_EQ(400 + kScrollBar, layout.body.right - layout.body.left);
        EXPECT_EQ(layout.client.cy - 12 - layout.footerHeight, layout.body.bottom);
    }
}

TEST(BigMessageBoxLayout, ButtonsWiderThanTheTextWidenTheBox)
{
    const BigMessageBoxMetrics m = jvtlib::GetBigMessageBoxMetrics(96);
    // Labels of 20, 100 and 60 pixels: buttons of 90, 116 and 90 with two gaps.
    const auto layout = jvtlib::LayoutBigMessageBox(m, Input(150, 16, {20, 100, 60}));
    // A button is at least 90 wide, otherwise its label plus 16: 100 gives 116, 60 gives 76 and so
    // 90. The row takes 312, the client 336 with both margins, and the buttons start at 12, 110
    // and 234.
    const LONG total = 90 + 116 + 90 + 2 * 8;
    EXPECT_EQ(total + 24, layout.client.cx);
    EXPECT_EQ(layout.client.cx, layout.body.right);
    ASSERT_EQ(3u, layout.buttons.size());
    EXPECT_EQ(12, layout.buttons[0].left);
    EXPECT_EQ(12 + 90 + 8, layout.buttons[1].left);
    EXPECT_EQ(116, layout.buttons[1].right - layout.buttons[1].left);
    EXPECT_EQ(layout.client.cx - 12, layout.buttons[2].right);
}

TEST(DialogTemplateBuilder, WritesTheExtendedLayoutOfTheMessageBox)
{
    jvtlib::DialogTemplateBuilder builder;
    builder.style = jvtlib::DialogTemplateBuilder::kDefaultStyle | 0x20C0000;
    builder.exStyle = WS_EX_APPWINDOW;
    builder.rect = {0, 0, 400, 300};
    jvtlib::DialogTemplateBuffer buffer;
    builder.Build(buffer);
    // 38 bytes come before the face name, and its 12 characters with the terminator take 26 more.
    ASSERT_EQ(64u, buffer.GetSize());
    const auto* bytes = reinterpret_cast<const BYTE*>(buffer.GetTemplate());
    // The dialog functions need a template that starts on a DWORD boundary.
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(bytes) % 4);
    const auto word = [&](std::size_t offset) { return *reinterpret_cast<const WORD*>(bytes + offset); };
    const auto dword = [&](std::size_t offset) { return *reinterpret_cast<const DWORD*>(bytes + offset); };
    EXPECT_EQ(1, word(0));
    EXPECT_EQ(0xFFFF, word(2));
    EXPECT_EQ(0u, dword(4));
    EXPECT_EQ(static_cast<DWORD>(WS_EX_APPWINDOW), dword(8));
    EXPECT_EQ(0x82CC08C8u, dword(12));
    EXPECT_EQ(0, word(16)) << "no controls";
    EXPECT_EQ(400, word(22));
    EXPECT_EQ(300, word(24));
    EXPECT_EQ(0, word(26)) << "menu";
    EXPECT_EQ(0, word(28)) << "class";
    EXPECT_EQ(0, word(30)) << "title";
    EXPECT_EQ(8, word(32)) << "point size";
    EXPECT_EQ(0, word(34)) << "weight";
    EXPECT_EQ(0, bytes[36]);
    EXPECT_EQ(0, bytes[37]);
    EXPECT_EQ(L"MS Shell Dlg", std::wstring(reinterpret_cast<const wchar_t*>(bytes + 38)));

    // The same size keeps the storage; another one replaces it.
    builder.title = L"Title";
    builder.Build(buffer);
    // Five more characters make 74 bytes, which are rounded up to a multiple of four.
    EXPECT_EQ(76u, buffer.GetSize());
    // Fetched again, as the second Build may have replaced the storage that bytes, word and dword
    // point into.
    EXPECT_EQ(L"Title", std::wstring(reinterpret_cast<const wchar_t*>(
                            reinterpret_cast<const BYTE*>(buffer.GetTemplate()) + 30)));
}

TEST(RtfText, EscapesTheRtfSpecialsAndKeepsUtf8)
{
    // In the expected text the blank after \tab or \par ends the control word and is not shown;
    // the pair \r\n gives a single \par. The UTF-8 literal is split before the e, which would
    // otherwise be read as another hex digit.
    const struct
    {
        const char* name;
        std::wstring text;
        std::string rtf;
    } cases[] = {
        {"tab, line ends and braces", L"a\tb\r\nc{d}e\\f", "a\\tab b\\par c\\{d\\}e\\\\f"},
        {"non-ASCII bytes as they are", L"Gr\u00FC\u00DFe \u2713", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93"},
        {"empty", L"", ""},
        {"unpaired surrogate gives nothing", std::wstring(L"x") + wchar_t(0xD834), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rtf, jvtlib::RtfEscapeText(c.text));
    }
}

TEST(RtfText, MessageBodyHasTheHeadlineUnlessTheTextIsRtf)
{
    const struct
    {
        const char* name;
        std::wstring headline;
        std::wstring text;
        std::string rtf;
    } cases[] = {
        {"plain text", L"", L"Hello", "{\\urtf Hello\\par  }"},
        {"with headline", L"Kopf {1}", L"Text", "{\\urtf{\\b Kopf \\{1\\}}\\par\\par Text\\par  }"},
        {"UTF-8 RTF as it is", L"ignored", L"{\\urtf x}", "{\\urtf x}"},
        {"RTF as it is", L"ignored", L"{\\rtf1 y}", "{\\rtf1 y}"},
        {"upper-case RTF is plain text", L"", L"{\\RTF1 z}", "{\\urtf \\{\\\\RTF1 z\\}\\par  }"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rtf, jvtlib::BuildMessageBoxRtf(c.headline, c.text));
    }
}

} // namespace
