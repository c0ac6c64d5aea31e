#pragma once
// The rich-text message box that takes the place of the system's: a modal dialog in the
// white-and-grey frame, built from an in-memory template, with an optional standard icon,
// a rich-text body (bold headline, clickable links, a scroll bar when the text is long) and
// the caller's own buttons right-aligned in the footer. It sizes itself to its text within
// limits scaled with the resolution (never beyond the work area), becomes resizable only
// when the text scrolls, and hands link clicks to the caller's handler. Built for one
// showing; owns its template, controls and icon. UI thread only.
#include <jvtlib/ui/DialogTemplateBuilder.h>
#include <jvtlib/ui/IconHolder.h>
#include <jvtlib/ui/RichEditCtrlEx.h>
#include <jvtlib/ui/VistaDialog.h>

#include <mfc/Controls.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jvtlib
{

class IStringResources;

enum class BigMessageBoxIcon : std::int32_t
{
    None = 0,
    Information = 1,  // IDI_ASTERISK
    Warning = 2,      // IDI_EXCLAMATION
    Error = 3,        // IDI_HAND
    Question = 4,     // IDI_QUESTION
};

enum class BigMessageBoxFlags : std::uint32_t
{
    None = 0,
    NoClose = 0x1,          // no Close in the system menu; Esc does nothing
    FixedSize = 0x2,        // never resizable
    TopMost = 0x8,
    NoAutoUrlDetect = 0x10,
    AppWindow = 0x20,       // a taskbar button of its own
    FlashOwner = 0x40,      // flashes the owner's taskbar button when first shown
};

constexpr BigMessageBoxFlags operator|(BigMessageBoxFlags left, BigMessageBoxFlags right) noexcept
{
    return static_cast<BigMessageBoxFlags>(static_cast<std::uint32_t>(left) | static_cast<std::uint32_t>(right));
}

constexpr bool HasFlag(BigMessageBoxFlags flags, BigMessageBoxFlags flag) noexcept
{
    return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}

struct BigMessageBoxButton
{
    int id = 0;          // the dialog's result when pressed
    bool isDefault = false;
    CString label;
    int width = 0;       // pixels, computed when the box initialises
};

// Layout sizes in pixels: each base value at 96 DPI scaled to the box's resolution.
struct BigMessageBoxMetrics
{
    int horizontalMargin = 0;
    int verticalMargin = 0;
    int minButtonWidth = 0;
    int buttonHeight = 0;
    int buttonGap = 0;
    int labelSpacing = 0;
    int minWidth = 0;
    int minTextHeight = 0;
    int maxTextWidth = 0;
    int maxTextHeight = 0;
    int iconWidth = 0;
    int iconHeight = 0;
};

BigMessageBoxMetrics GetBigMessageBoxMetrics(int dpi) noexcept;

// What the layout is computed from, in pixels.
struct BigMessageBoxLayoutInput
{
    SIZE text{};                   // the body's requested size (wrapped at the maximum width)
    std::vector<int> labelWidths;  // each button's measured label
    bool hasIcon = false;
    bool fixedSize = false;
    int separatorThickness = 1;
    int scrollBarWidth = 0;
    SIZE maxClient{};              // the largest client area the work area holds
};

struct BigMessageBoxLayout
{
    SIZE client{};
    RECT body{};
    std::vector<RECT> buttons;  // in list order
    int footerHeight = 0;
    bool resizable = false;     // the text scrolls and the box may be resized
    bool textScrolls = false;   // the body shows less than its whole text
};

// The box's layout: the text area between the minimum and maximum sizes, an icon column,
// the buttons right-aligned in the footer, and everything inside the work area.
BigMessageBoxLayout LayoutBigMessageBox(const BigMessageBoxMetrics& metrics, const BigMessageBoxLayoutInput& input);

// Posted by the box to itself once when it is first shown.
constexpr UINT WM_BIGMSGBOX_SHOWN = WM_APP;
constexpr UINT kBigMessageBoxBodyId = 1001;
constexpr UINT kBigMessageBoxIconId = 1002;

class CBigMessageBox : public CVistaDialog
{
public:
    // Null texts count as empty; an empty caption shows the application's name. The text is
    // plain text with link markup, or RTF when it starts with "{\rtf1" or "{\urtf".
    CBigMessageBox(CWnd* parent, const wchar_t* caption, const wchar_t* headline, const wchar_t* text,
                   BigMessageBoxIcon icon, BigMessageBoxFlags flags);

    // Before DoModal. Without buttons the box shows one "OK" with IDOK.
    void AddButton(int id, const CString& label, bool isDefault);
    void SetLinkHandler(LinkHandler handler);

    // Ctrl+C without a selection copies the whole text.
    BOOL PreTranslateMessage(MSG* message) override;

    const BigMessageBoxMetrics& GetMetrics() const noexcept { return m_metrics; }
    const BigMessageBoxLayout& GetLayout() const noexcept { return m_layout; }

protected:
    BOOL OnInitDialog() override;

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

    // Message handlers; a derived box that maps one of these messages calls them.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int width, int height);
    void OnRequestResize(NMHDR* header, LRESULT* result);
    void OnLinkNotify(NMHDR* header, LRESULT* result);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnThemeChanged();
    void OnWindowPosChanged(WINDOWPOS* position);
    LRESULT OnShown(WPARAM, LPARAM);

private:
    static const MessageMapEntry kMessageEntries[];

    // Steps of OnInitDialog.
    void CreateIcon();
    void CreateBody();
    SIZE MeasureText();
    BigMessageBoxLayoutInput GatherLayoutInput(SIZE text);
    void CreateButtons();
    void ApplyFixedFrame();
    void SizeAndCentre();
    bool HasFlag(BigMessageBoxFlags flag) const noexcept { return jvtlib::HasFlag(m_flags, flag); }

    DialogTemplateBuffer m_template;
    std::wstring m_caption;
    std::wstring m_headline;
    std::wstring m_text;
    BigMessageBoxIcon m_icon;
    BigMessageBoxFlags m_flags;
    std::vector<BigMessageBoxButton> m_buttons;
    long m_textLimit = 0x1000000;
    BigMessageBoxMetrics m_metrics;
    BigMessageBoxLayout m_layout;
    CRichEditCtrlEx m_body;
    CStatic m_iconControl;
    std::vector<std::unique_ptr<CButton>> m_buttonWindows;
    IconHolder m_iconImage;
    RECT m_requestedBodyRect{};
    SIZE m_minimumWindowSize{};
    bool m_shown = false;
    LinkHandler m_linkHandler;
};

// The MessageBox-style entry: the MB_ icon and button bits give the icon and the buttons,
// whose labels come from the string table ("OK", "Cancel", "Retry", "Ignore", "Yes", "No";
// the key itself when the table has no text). Returns the pressed button's id (IDCANCEL for
// Esc and the close box), or -1 when no button ended the box (DoModal's).
int ShowBigMessageBox(CWnd* parent, const IStringResources* strings, const wchar_t* caption, const wchar_t* headline,
                      const wchar_t* text, UINT type, BigMessageBoxFlags flags);

// The same box, made but not shown, for a caller that runs it and reads how it ended.
std::unique_ptr<CBigMessageBox> MakeBigMessageBox(CWnd* parent, const IStringResources* strings,
                                                  const wchar_t* caption, const wchar_t* headline,
                                                  const wchar_t* text, UINT type, BigMessageBoxFlags flags);

} // namespace jvtlib
