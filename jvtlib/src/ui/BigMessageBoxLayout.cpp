// The message box's sizes and layout, computed without a window.
#include <jvtlib/ui/BigMessageBox.h>

#include <jvtlib/ui/Dpi.h>

#include <algorithm>
#include <numeric>

namespace jvtlib
{

// Everything the layout measures with is scaled from the base sizes below, so a set of metrics
// fits one dpi value only.
BigMessageBoxMetrics GetBigMessageBoxMetrics(int dpi) noexcept
{
    BigMessageBoxMetrics metrics;
    metrics.horizontalMargin = ScaleToDpi(12, dpi);
    metrics.verticalMargin = ScaleToDpi(12, dpi);
    metrics.minButtonWidth = ScaleToDpi(90, dpi);
    metrics.buttonHeight = ScaleToDpi(26, dpi);
    metrics.buttonGap = ScaleToDpi(8, dpi);
    metrics.labelSpacing = ScaleToDpi(8, dpi);
    metrics.minWidth = ScaleToDpi(270, dpi);
    metrics.minTextHeight = ScaleToDpi(60, dpi);
    metrics.maxTextWidth = ScaleToDpi(600, dpi);
    metrics.maxTextHeight = ScaleToDpi(360, dpi);
    metrics.iconWidth = ScaleToDpi(32, dpi);
    metrics.iconHeight = ScaleToDpi(32, dpi);
    return metrics;
}

BigMessageBoxLayout LayoutBigMessageBox(const BigMessageBoxMetrics& m, const BigMessageBoxLayoutInput& input)
{
    BigMessageBoxLayout layout;
    LONG textWidth = input.text.cx;
    LONG textHeight = input.text.cy;
    // With a maximum of 360, a text 500 high is shown 360 high in a resizable, scrolling box, or
    // at its full 500 in a fixed-size one. This is the one place that makes a box resizable.
    if (textHeight > m.maxTextHeight)
    {
        // Room for the scroll bar; a fixed-size box shows the whole height instead.
        textWidth += input.scrollBarWidth;
        if (!input.fixedSize)
        {
            textHeight = m.maxTextHeight;
            layout.resizable = true;
            layout.textScrolls = true;
        }
    }
    textHeight = std::max<LONG>(textHeight, m.minTextHeight);

    std::vector<int> buttonWidths;
    // With spacing 8 and minimum 90, labels of 30 and 100 give buttons of 90 and 116, together 214
    // with a gap of 8.
    for (const int label : input.labelWidths)
        buttonWidths.push_back(std::max(label + 2 * m.labelSpacing, m.minButtonWidth));
    const int buttonsTotal = std::accumulate(buttonWidths.begin(), buttonWidths.end(), 0) +
                             static_cast<int>(buttonWidths.empty() ? 0 : buttonWidths.size() - 1) * m.buttonGap;

    int iconColumn = 0;
    if (input.hasIcon)
    {
        iconColumn = m.iconWidth + m.horizontalMargin;
        textHeight = std::max<LONG>(textHeight, m.iconHeight);
    }

    layout.footerHeight = input.separatorThickness + m.buttonHeight + 2 * m.verticalMargin;
    // Only the left margin is added: MeasureText has already counted the right one into the text
    // width, and the body reaches the client's right edge.
    LONG width = m.horizontalMargin + iconColumn + textWidth;
    LONG height = 2 * m.verticalMargin + textHeight + layout.footerHeight;
    const LONG required = std::max(buttonsTotal + 2 * m.horizontalMargin, m.minWidth);
    // The body takes up the slack: 256 wide where 270 is required widens the text by 14.
    if (width < required)
    {
        textWidth += required - width;
        width = required;
    }

    // Never past the work area: the text scrolls instead.
    if (height > input.maxClient.cy)
    {
        // A height of 435 with room for 400 cuts a text of 360 to 325. The minimum text height
        // wins over the limit, so a very low work area can still be exceeded.
        const LONG shown = std::max<LONG>(m.minTextHeight, textHeight - (height - input.maxClient.cy));
        if (shown < textHeight)
        {
            // A text above the maximum height was given the scroll bar's width at the top and must
            // not get it twice.
            if (!layout.textScrolls && input.text.cy <= m.maxTextHeight)
            {
                textWidth += input.scrollBarWidth;
                width += input.scrollBarWidth;
            }
            height -= textHeight - shown;
            textHeight = shown;
            layout.textScrolls = true;
        }
    }
    if (width > input.maxClient.cx)
    {
        // Only the text gives way, down to 0; the icon column and the buttons keep their widths.
        const LONG narrower = std::max<LONG>(0, textWidth - (width - input.maxClient.cx));
        width -= textWidth - narrower;
        textWidth = narrower;
        layout.textScrolls = true;  // the text wraps into more lines than measured
    }

    layout.client = {width, height};
    layout.body = {iconColumn + m.horizontalMargin, m.verticalMargin, iconColumn + m.horizontalMargin + textWidth,
                   m.verticalMargin + textHeight};
    // The row is right-aligned: in a width of 270 with margin 12, buttons totalling 214 start at
    // 44 and end at 258.
    LONG x = width - m.horizontalMargin - buttonsTotal;
    const LONG y = height - m.verticalMargin - m.buttonHeight;
    for (const int buttonWidth : buttonWidths)
    {
        layout.buttons.push_back({x, y, x + buttonWidth, y + m.buttonHeight});
        x += buttonWidth + m.buttonGap;
    }
    return layout;
}

} // namespace jvtlib
