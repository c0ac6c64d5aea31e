/*
 * Calls the window subclassing functions of comctl32 through pointers looked up by ordinal at run
 * time. Each wrapper looks its function up once, at its first call, and has a fallback when it is
 * not found.
 */
#include <mfc/Subclass.h>

namespace
{
constexpr WORD kSetWindowSubclassOrdinal = 410;
constexpr WORD kRemoveWindowSubclassOrdinal = 412;
constexpr WORD kDefSubclassProcOrdinal = 413;

using SetWindowSubclassFunction = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
using RemoveWindowSubclassFunction = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR);
using DefSubclassProcFunction = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

template <class Function>
Function LookUp(WORD ordinal) noexcept
{
    // comctl32 is loaded already: the program imports InitCommonControlsEx from it.
    const HMODULE comctl32 = ::GetModuleHandleW(L"comctl32.dll");
    // GetModuleHandleW finds only a loaded module and adds no reference to it, so there is nothing
    // to release.
    if (comctl32 == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(comctl32, MAKEINTRESOURCEA(ordinal))));
}
} // namespace

BOOL AfxSetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR referenceData) noexcept
{
    // The static keeps the first result, a null one included: a call made before comctl32 is
    // loaded would leave this wrapper returning FALSE for the rest of the run.
    static const auto function = LookUp<SetWindowSubclassFunction>(kSetWindowSubclassOrdinal);
    return function != nullptr ? function(window, procedure, id, referenceData) : FALSE;
}

BOOL AfxRemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) noexcept
{
    static const auto function = LookUp<RemoveWindowSubclassFunction>(kRemoveWindowSubclassOrdinal);
    return function != nullptr ? function(window, procedure, id) : FALSE;
}

// Passes the message on to the next procedure in the subclass chain. When the function was not
// found, the system's default processing answers instead, so the message still gets a result.
LRESULT AfxDefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    static const auto function = LookUp<DefSubclassProcFunction>(kDefSubclassProcOrdinal);
    return function != nullptr ? function(window, message, wParam, lParam)
                               : ::DefWindowProcW(window, message, wParam, lParam);
}
