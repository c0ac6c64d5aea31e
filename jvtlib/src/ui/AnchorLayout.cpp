/*
 * Keeps the controls of a dialog in place relative to its edges when the client area changes size.
 * Bind records the dialog and its present client area, AddAnchor records each control's rectangle,
 * and Relayout moves them all from the last client area to the current one. Bind has to come
 * first, because it empties the list and AddAnchor converts rectangles to the bound dialog's
 * coordinates.
 */
#include <jvtlib/ui/AnchorLayout.h>

namespace jvtlib
{
namespace
{
// One axis: near and far edges of the control, the client area before and after.
void MoveAxis(LONG& nearEdge, LONG& farEdge, bool nearAnchor, bool farAnchor, LONG oldNear, LONG oldFar,
              LONG newNear, LONG newFar) noexcept
{
    // For a client growing from 0..100 to 0..120, a control at 10..30 becomes 10..50 with both
    // anchors, 30..50 with the far one, 20..40 with none, and stays put with the near one alone.
    const LONG farChange = newFar - oldFar;
    if (nearAnchor && farAnchor)
    {
        farEdge += farChange;
    }
    else if (farAnchor)
    {
        nearEdge += farChange;
        farEdge += farChange;
    }
    else if (!nearAnchor)
    {
        // Each half truncated on its own: 101 -> 102 moves by 1, 100 -> 101 does not move.
        const LONG shift = (newFar - newNear) / 2 - (oldFar - oldNear) / 2;
        // Rounding does not add up over many small steps: 100 -> 101 -> 102 moves by 0 and then 1,
        // the same as 100 -> 102 at once.
        nearEdge += shift;
        farEdge += shift;
    }
}
} // namespace

RECT MoveAnchoredRect(const RECT& control, std::uint32_t flags, const RECT& oldClient, const RECT& newClient) noexcept
{
    RECT rect = control;
    MoveAxis(rect.left, rect.right, (flags & AnchorLeft) != 0, (flags & AnchorRight) != 0, oldClient.left,
             oldClient.right, newClient.left, newClient.right);
    MoveAxis(rect.top, rect.bottom, (flags & AnchorTop) != 0, (flags & AnchorBottom) != 0, oldClient.top,
             oldClient.bottom, newClient.top, newClient.bottom);
    // Snapping comes after the anchors and overrides them for one edge; the opposite edge stays,
    // so the control's size changes.
    if (flags & AnchorSnapTop)
        rect.top = newClient.top;
    if (flags & AnchorSnapLeft)
        rect.left = newClient.left;
    if (flags & AnchorSnapRight)
        rect.right = newClient.right;
    if (flags & AnchorSnapBottom)
        rect.bottom = newClient.bottom;
    return rect;
}

bool AnchorLayout::Bind(HWND dialog)
{
    // The old anchors go even if the new window is refused, which leaves Relayout with nothing to
    // do.
    m_items.clear();
    m_count = 0;
    if (dialog == nullptr || !::IsWindow(dialog))
        return false;
    m_dialog = dialog;
    ::GetClientRect(dialog, &m_lastClient);
    return true;
}

bool AnchorLayout::AddAnchor(int controlId, std::uint32_t flags)
{
    return AddAnchor(::GetDlgItem(m_dialog, controlId), flags);
}

bool AnchorLayout::AddAnchor(HWND control, std::uint32_t flags)
{
    RECT rect{};
    if (control == nullptr || !::GetWindowRect(control, &rect))
        return false;
    ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&rect), 2);
    // A control added twice keeps its first flags and rectangle, and the call still succeeds.
    if (m_items.emplace(control, AnchorItem{flags, rect}).second)
        ++m_count;
    return true;
}

bool AnchorLayout::Relayout(bool redraw)
{
    if (m_count == 0)
        return true;
    RECT client{};
    if (!::GetClientRect(m_dialog, &client))
        return false;

    HDWP batch = ::BeginDeferWindowPos(m_count);
    for (auto& [control, item] : m_items)
    {
        // The stored rectangle is the starting point, not the control's actual position, so it
        // must be updated together with m_lastClient.
        item.rect = MoveAnchoredRect(item.rect, item.flags, m_lastClient, client);
        UINT positionFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        if (item.flags & AnchorNoCopyBits)
            positionFlags |= SWP_NOCOPYBITS;
        if (!redraw)
            positionFlags |= SWP_NOREDRAW;
        const RECT& r = item.rect;
        if (batch != nullptr)
        {
            HDWP next = ::DeferWindowPos(batch, control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                         positionFlags);
            if (next != nullptr)
            {
                batch = next;
                continue;
            }
            // A failed DeferWindowPos has freed the batch: the rest goes one by one.
            batch = nullptr;
        }
        ::SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, positionFlags);
    }
    m_lastClient = client;
    if (batch != nullptr)
        ::EndDeferWindowPos(batch);
    return true;
}

} // namespace jvtlib
