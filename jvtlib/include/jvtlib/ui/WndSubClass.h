#pragma once
// Attaches an object to an existing window through the common controls' window
// subclassing, so that the object sees every message of that window before the window
// does. The object detaches itself when the window is destroyed, and when it is destroyed
// itself while still attached.
#include <windows.h>

namespace jvtlib
{

class WndSubClass
{
public:
    WndSubClass() noexcept = default;
    WndSubClass(const WndSubClass&) = delete;
    WndSubClass& operator=(const WndSubClass&) = delete;

    // false when the subclass could not be installed.
    virtual bool Attach(HWND window);
    // false when nothing was attached or the subclass could not be removed.
    virtual bool Detach();
    // A message of the window; true when handled, *result then being its reply. Messages
    // that are not handled go on to the window.
    virtual bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    HWND GetAttachedWindow() const noexcept { return m_window; }

protected:
    ~WndSubClass();

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR referenceData);

    HWND m_window = nullptr;
};

} // namespace jvtlib
