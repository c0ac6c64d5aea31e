/*
 * Routes a window's messages through a C++ object. Attach installs SubclassProc with the object's
 * address as reference data; SubclassProc calls the virtual OnMessage and forwards whatever it
 * leaves unhandled. Detach undoes this.
 */
#include <jvtlib/ui/WndSubClass.h>

#include <mfc/Subclass.h>

namespace jvtlib
{

WndSubClass::~WndSubClass()
{
    // No message may reach an object that is gone.
    WndSubClass::Detach();
}

bool WndSubClass::Attach(HWND window)
{
    // Using the address as the id too lets several objects subclass one window independently.
    if (!AfxSetWindowSubclass(window, &WndSubClass::SubclassProc, reinterpret_cast<UINT_PTR>(this),
                              reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_window = window;
    return true;
}

bool WndSubClass::Detach()
{
    if (m_window == nullptr)
        return false;
    const BOOL removed = AfxRemoveWindowSubclass(m_window, &WndSubClass::SubclassProc, reinterpret_cast<UINT_PTR>(this));
    m_window = nullptr;
    return removed != FALSE;
}

bool WndSubClass::OnMessage(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/)
{
    return false;
}

LRESULT CALLBACK WndSubClass::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                           DWORD_PTR referenceData)
{
    auto* object = reinterpret_cast<WndSubClass*>(referenceData);
    LRESULT result = 0;
    const bool handled = object->OnMessage(window, message, wParam, lParam, &result);
    // OnMessage sees the last message first, then the virtual Detach lets a derived class release
    // its resources. The object is not touched afterwards.
    if (message == WM_NCDESTROY)
        object->Detach();
    return handled ? result : AfxDefSubclassProc(window, message, wParam, lParam);
}

} // namespace jvtlib
