#pragma once
// The common controls' window subclassing, imported by ordinal: the oldest comctl32
// versions export these three functions by ordinal only. Each fails harmlessly (FALSE, or
// DefWindowProcW's default) when comctl32 lacks them.
#include <windows.h>

#include <commctrl.h>

BOOL AfxSetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR referenceData) noexcept;
BOOL AfxRemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) noexcept;
LRESULT AfxDefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
