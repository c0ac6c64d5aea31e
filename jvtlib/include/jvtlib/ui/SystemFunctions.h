#pragma once
// System functions that older Windows versions lack, looked up at run time.
#include <windows.h>

#include <objidl.h>

namespace jvtlib
{

// MSGFLT_ALLOW for CallChangeWindowMessageFilterEx (the headers declare it for Windows 7 on).
constexpr DWORD kMessageFilterAllow = 1;

// user32's ChangeWindowMessageFilterEx; FALSE when it does not exist (Windows XP, Vista).
BOOL CallChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action, void* changeFilter) noexcept;

// shell32's SHCreateItemFromParsingName; the HRESULT of the last error when it does not exist.
HRESULT CallSHCreateItemFromParsingName(const wchar_t* path, IBindCtx* bindContext, REFIID interfaceId,
                                        void** result) noexcept;

} // namespace jvtlib
