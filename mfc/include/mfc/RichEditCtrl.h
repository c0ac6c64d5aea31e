#pragma once
// A rich edit control: each member is one message to the control. The window class is the
// caller's choice (Create of CWnd); the library of the class must be loaded first.
#include <mfc/AfxString.h>
#include <mfc/Wnd.h>

#include <windows.h>

#include <richedit.h>

class CRichEditCtrl : public CWnd
{
public:
    CRichEditCtrl() noexcept = default;

    DWORD GetEventMask() const noexcept { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    // Returns the previous mask.
    DWORD SetEventMask(DWORD mask) const noexcept { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, mask)); }
    COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color) const noexcept
    {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, systemColor, color));
    }
    BOOL SetAutoURLDetect(BOOL enable) const noexcept { return SendMessage(EM_AUTOURLDETECT, enable) == 0; }
    void LimitText(long limit) const noexcept { SendMessage(EM_EXLIMITTEXT, 0, limit); }
    // Line width 0 wraps at the window's width; 1 does not wrap. Without a device.
    BOOL SetTargetDevice(HDC device, long lineWidth) const noexcept
    {
        return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(device), lineWidth));
    }
    // The control answers with EN_REQUESTRESIZE (when its event mask has ENM_REQUESTRESIZE).
    void RequestResize() const noexcept { SendMessage(EM_REQUESTRESIZE); }
    long StreamIn(int format, EDITSTREAM& stream) const noexcept
    {
        return static_cast<long>(SendMessage(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream)));
    }
    void GetSel(CHARRANGE& range) const noexcept { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void SetSel(CHARRANGE& range) const noexcept { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void HideSelection(BOOL hide, BOOL permanent) const noexcept { SendMessage(EM_HIDESELECTION, hide, permanent); }
    // The format of the selection; the mask tells which attributes are the same throughout.
    DWORD GetSelectionCharFormat(CHARFORMAT2W& format) const noexcept
    {
        format.cbSize = sizeof(format);
        return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    }
    BOOL SetSelectionCharFormat(CHARFORMAT2W& format) const noexcept
    {
        format.cbSize = sizeof(format);
        return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    }
    void ReplaceSel(const wchar_t* text, BOOL canUndo = FALSE) const noexcept
    {
        SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    // Characters, hidden text included, one per paragraph break.
    long GetTextLength() const noexcept { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    // The characters [first, last), hidden text included; returns their number.
    int GetTextRange(int first, int last, CString& text) const
    {
        if (last < first)
            last = first;
        text.assign(static_cast<std::size_t>(last - first) + 1, L'\0');
        TEXTRANGEW range = {{first, last}, text.data()};
        const int length = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
        text.resize(static_cast<std::size_t>(length));
        return length;
    }
    // The character nearest to the point in client coordinates.
    int CharFromPos(POINT point) const noexcept
    {
        POINTL position = {point.x, point.y};
        return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&position)));
    }
    void GetRect(RECT* rect) const noexcept { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    // Renders (display TRUE) or measures the range; null frees the cached data.
    long FormatRange(FORMATRANGE* range, BOOL display) const noexcept
    {
        return static_cast<long>(SendMessage(EM_FORMATRANGE, display, reinterpret_cast<LPARAM>(range)));
    }
    void SetScrollPos(POINT position) const noexcept { SendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position)); }
    // EC_LEFTMARGIN and/or EC_RIGHTMARGIN with the margins in pixels.
    void SetMargins(UINT which, int left, int right) const noexcept
    {
        SendMessage(EM_SETMARGINS, which, MAKELPARAM(left, right));
    }
    void Copy() const noexcept { SendMessage(WM_COPY); }
    // SB_VERT or SB_HORZ.
    void ShowScrollBar(int bar, BOOL show) const noexcept { SendMessage(EM_SHOWSCROLLBAR, bar, show); }
};
