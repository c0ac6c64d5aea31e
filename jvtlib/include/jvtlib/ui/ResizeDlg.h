#pragma once
// The first layer of the dialog toolkit: a dialog that keeps anchored controls at their
// distances from the client area's edges while it is resized (AnchorLayout), draws a size
// grip in the bottom-right corner when it is resizable, lets that corner act as a sizing
// handle, and answers the tracking-size query from its own record. Derived dialogs anchor
// their controls in their OnInitDialog, after this class's.
#include <jvtlib/ui/AnchorLayout.h>

#include <mfc/Dialog.h>

#include <windows.h>

namespace jvtlib
{

// Draws a size grip into the rectangle: the theme's size box, or the classic one without
// visual styles.
void DrawSizeGrip(HWND window, HDC dc, const RECT& rect);

class CResizeDlg : public CDialog
{
public:
    CResizeDlg(UINT templateId, CWnd* parent) noexcept;
    // For a dialog created from an in-memory template.
    CResizeDlg() noexcept;

    // The size-grip box in the bottom-right corner of the rectangle (of the client area
    // when the rectangle is empty).
    RECT GetSizeGripRect(const RECT& rect) const noexcept;

protected:
    BOOL OnInitDialog() override;

    // WS_THICKFRAME without WS_CHILD and WS_MAXIMIZE, by the current style.
    bool IsResizable() const noexcept;

    BOOL OnEraseBkgnd(HDC dc);
    LRESULT OnNcHitTest(POINT screenPoint);
    void OnSize(UINT type, int width, int height);
    void OnGetMinMaxInfo(MINMAXINFO* info);

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

    AnchorLayout m_anchors;
    // Only the minimum and maximum tracking sizes are used (0 x 0 and INT_MAX x INT_MAX
    // unless a derived dialog sets them).
    MINMAXINFO m_trackingSizes{};

private:
    static const MessageMapEntry kMessageEntries[];

    bool m_gripShown = false;
    RECT m_gripClientRect{};
};

} // namespace jvtlib
