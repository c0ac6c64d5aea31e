#pragma once
// Views of common controls that a dialog owns: each member is one message to the control.
// Bind them with DDX_Control; they never destroy the window.
#include <mfc/Wnd.h>

#include <commctrl.h>
#include <windows.h>

class CProgressCtrl : public CWnd
{
public:
    CProgressCtrl() noexcept = default;
    explicit CProgressCtrl(HWND window) noexcept : CWnd(window) {}

    void SetRange(short lower, short upper) const noexcept
    {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
    }
    int SetPos(int position) const noexcept { return static_cast<int>(SendMessage(PBM_SETPOS, position)); }
    int GetPos() const noexcept { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    // PBST_NORMAL, PBST_ERROR or PBST_PAUSED; Windows 6.0 and later.
    int SetState(int state) const noexcept { return static_cast<int>(SendMessage(PBM_SETSTATE, state)); }
};

class CStatic : public CWnd
{
public:
    CStatic() noexcept = default;
    explicit CStatic(HWND window) noexcept : CWnd(window) {}

    // An SS_ICON static takes the icon's size; returns the previous icon.
    HICON SetIcon(HICON icon) const noexcept
    {
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
    }
    HICON GetIcon() const noexcept { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
};

class CButton : public CWnd
{
public:
    CButton() noexcept = default;
    explicit CButton(HWND window) noexcept : CWnd(window) {}
};
