#pragma once
// Keeps chosen child controls anchored to the edges of a dialog's client area while the
// dialog is resized. Each anchored control has a rectangle of the layout's own, taken from
// the control when it is anchored and moved by every relayout; the control's real position
// is never read back. UI thread only.
#include <windows.h>

#include <cstdint>
#include <map>

namespace jvtlib
{

enum AnchorFlags : std::uint32_t
{
    AnchorNone = 0,
    AnchorTop = 0x1,
    AnchorLeft = 0x2,
    AnchorRight = 0x4,
    AnchorBottom = 0x8,
    AnchorSnapTop = 0x100,     // top edge set to the client area's top after the anchor step
    AnchorSnapLeft = 0x200,
    AnchorSnapRight = 0x400,
    AnchorSnapBottom = 0x800,
    AnchorNoCopyBits = 0x10000,  // positioned with SWP_NOCOPYBITS
};

constexpr AnchorFlags operator|(AnchorFlags left, AnchorFlags right) noexcept
{
    return static_cast<AnchorFlags>(static_cast<std::uint32_t>(left) | static_cast<std::uint32_t>(right));
}

// Where a control with these anchors goes when the client area changes from oldClient to
// newClient. Per axis: both anchors stretch with the far edge, the far edge alone moves
// with it, the near edge alone stays, neither keeps the control centred (each half of the
// sizes truncated toward zero). The snap flags apply afterwards.
RECT MoveAnchoredRect(const RECT& control, std::uint32_t flags, const RECT& oldClient, const RECT& newClient) noexcept;

class AnchorLayout
{
public:
    struct AnchorItem
    {
        std::uint32_t flags = 0;
        RECT rect{};  // in the dialog's client coordinates
    };

    // Empties the layout; stores the dialog and its client rectangle. false when the
    // dialog's window does not exist.
    bool Bind(HWND dialog);
    // Anchors the control (by handle or by the dialog's control id) with its current
    // rectangle. A control anchored already keeps its first entry. false when there is no
    // such control.
    bool AddAnchor(HWND control, std::uint32_t flags);
    bool AddAnchor(int controlId, std::uint32_t flags);
    // Moves every anchored control by the change of the client area since the last bind or
    // relayout, in one deferred-positioning batch. false when the client area cannot be read.
    bool Relayout(bool redraw);

    int GetCount() const noexcept { return m_count; }
    const std::map<HWND, AnchorItem>& GetItems() const noexcept { return m_items; }

private:
    HWND m_dialog = nullptr;
    RECT m_lastClient{};
    std::map<HWND, AnchorItem> m_items;
    int m_count = 0;
};

} // namespace jvtlib
