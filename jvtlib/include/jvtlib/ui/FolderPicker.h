#pragma once
// The folder picker: the common file dialog in folder mode on Windows 6.0 and later, the
// classic folder browser before. Modal; COM must be initialised on the calling (UI)
// thread. An empty result means that the user cancelled; a picker that could not be shown
// or gave no folder throws std::system_error (the HRESULT as its value). The classic browser
// reports a failure and a cancel alike, as a cancel.
#include <mfc/AfxString.h>

#include <windows.h>

namespace jvtlib
{

// The chosen folder with a trailing backslash (C:\ stays C:\), or empty text after a cancel.
CString BrowseForFolder(HWND owner, const CString& initialFolder, const CString& title, const CString& prompt);

// The common file dialog picking a folder; no trailing backslash added.
CString BrowseForFolderVista(HWND owner, const CString& initialFolder, const CString& title);

// The classic browser; the prompt is shown above the tree. No trailing backslash added.
CString BrowseForFolderXp(HWND owner, const CString& initialFolder, const CString& prompt);

// The classic browser's callback: selects the initial folder (lpData: the address of a
// pointer to its text, or of a null pointer) once the browser is up. Always 0.
int CALLBACK BrowseCallbackProc(HWND window, UINT message, LPARAM lParam, LPARAM data);

} // namespace jvtlib
