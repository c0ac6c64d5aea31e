#pragma once
// Replaces the classic border of a control (WS_BORDER, WS_EX_CLIENTEDGE, WS_EX_STATICEDGE)
// by one drawn with the active visual-styles theme, in normal, hot, focused and disabled
// looks, and gives the classic border back when visual styles are switched off. Owns its
// theme handle; attached to one control at a time, on the UI thread.
#include <jvtlib/ui/ThemeApi.h>
#include <jvtlib/ui/WndSubClass.h>

#include <mfc/AfxString.h>

#include <windows.h>

#include <uxtheme.h>

namespace jvtlib
{

class CThemedBorderHelper : public WndSubClass
{
public:
    // The theme class (e.g. "EDIT"), the border's part and its states; a state of 0 means
    // the normal state is used for it (and no hover tracking happens for a hot state of 0).
    CThemedBorderHelper(const wchar_t* themeClass, int part, int normalState, int disabledState, int focusedState,
                        int hotState);

    bool Attach(HWND window) override;
    bool Detach() override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // A theme handle is held and a border style was seen: the object draws the border.
    bool IsThemed() const noexcept { return m_theme && m_hadBorder; }
    // Pixels taken from each side by the last WM_NCCALCSIZE.
    RECT GetBorderWidths() const noexcept { return m_borderWidths; }

private:
    void UpdateTheme();
    void RedrawFrame() const noexcept;
    void CalcNonClientSize(WPARAM wParam, LPARAM lParam);
    void PaintBorder() const;
    int CurrentState() const noexcept;

    HWND m_control = nullptr;
    DWORD m_savedStyle = 0;
    DWORD m_savedExStyle = 0;
    bool m_hadBorder = false;
    CString m_themeClass;
    int m_part;
    int m_normalState;
    int m_disabledState;
    int m_focusedState;
    int m_hotState;
    UniqueTheme m_theme;
    BOOL m_themeActive = FALSE;
    RECT m_borderWidths{};
    bool m_hot = false;
    bool m_updating = false;
};

} // namespace jvtlib
