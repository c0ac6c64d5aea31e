#pragma once
// The base of the application's dialogs: the client area is a content band in the system
// window colour over a footer band in the button-face colour, with a one-pixel line
// (scaled with the resolution) between them in a colour derived from both. Static controls
// and buttons get the background of the band they lie in; the colours follow theme
// changes. Keeps the anchoring and size grip of CResizeDlg. Owns the three band brushes.
#include <jvtlib/ui/ResizeDlg.h>
#include <jvtlib/ui/VistaColors.h>

#include <mfc/Brush.h>

#include <windows.h>

namespace jvtlib
{

class CVistaDialog : public CResizeDlg
{
public:
    CVistaDialog(UINT templateId, CWnd* parent) noexcept;
    // For a dialog created from an in-memory template.
    CVistaDialog() noexcept;

    // The content band and the footer band of the client area; either pointer may be null.
    void GetContentAndFooterRects(RECT* content, RECT* footer) const noexcept;

    void SetContentColor(COLORREF color);
    void SetFooterColor(COLORREF color);
    void SetSeparatorColor(COLORREF color);
    // Pixels; -1 is the default height (29 dialog units).
    void SetFooterHeight(int pixels);

    COLORREF GetContentColor() const noexcept { return m_contentColor; }
    COLORREF GetFooterColor() const noexcept { return m_footerColor; }
    COLORREF GetSeparatorColor() const noexcept { return m_separatorColor; }

protected:
    // Runs at the very start of OnInitDialog, before the controls are exchanged.
    virtual void BeforeInitDialog() {}
    BOOL OnInitDialog() override;

    BOOL OnEraseBkgnd(HDC dc);
    HBRUSH OnCtlColor(HDC dc, HWND control);
    void OnSize(UINT type, int width, int height);
    LRESULT OnThemeChanged();

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;

private:
    static const MessageMapEntry kMessageEntries[];

    void InitColors() noexcept;
    // Stores the colour and re-creates its brush; nothing when the colour is unchanged.
    void SetBandColor(COLORREF& stored, CBrush& brush, COLORREF color);

    VistaDialogColors m_defaults;
    COLORREF m_contentColor = CLR_INVALID;
    COLORREF m_footerColor = CLR_INVALID;
    COLORREF m_separatorColor = CLR_INVALID;
    CBrush m_contentBrush;
    CBrush m_footerBrush;
    CBrush m_separatorBrush;
    int m_footerHeight = -1;
};

} // namespace jvtlib
