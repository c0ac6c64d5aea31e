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

class CComboBox : public CWnd
{
public:
    CComboBox() noexcept = default;
    explicit CComboBox(HWND window) noexcept : CWnd(window) {}

    // The index of the new item (a sorted list places it itself), or CB_ERR/CB_ERRSPACE.
    int AddString(const CString& text) const noexcept
    {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    // The item whose whole text equals the text ignoring case, searched after startAfter
    // (-1: from the top) and wrapping around; CB_ERR when there is none.
    int FindStringExact(int startAfter, const CString& text) const noexcept
    {
        return static_cast<int>(
            SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text.c_str())));
    }
    // -1 clears the selection; returns CB_ERR for an index out of range.
    int SetCurSel(int index) const noexcept
    {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
    }
};
