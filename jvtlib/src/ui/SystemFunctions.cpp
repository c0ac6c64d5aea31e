/*
 * Calls two Windows functions through pointers looked up by name at run time, so the program does
 * not need them as imports in order to start. Each wrapper finds the module, then the export, and
 * returns a failure value if either is absent.
 */
#include <jvtlib/ui/SystemFunctions.h>

#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/SystemLibrary.h>

namespace jvtlib
{

BOOL CallChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action, void* changeFilter) noexcept
{
    using Function = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    // GetModuleHandleW adds no reference, so there is nothing to free.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr)
        return FALSE;
    const auto function =
        reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
    return function != nullptr ? function(window, message, action, changeFilter) : FALSE;
}

HRESULT CallSHCreateItemFromParsingName(const wchar_t* path, IBindCtx* bindContext, REFIID interfaceId,
                                        void** result) noexcept
{
    using Function = HRESULT(WINAPI*)(const wchar_t*, IBindCtx*, REFIID, void**);
    const UniqueModule shell32(LoadSystemLibrary(L"shell32.dll"));
    const auto function = shell32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(
                                        ::GetProcAddress(shell32.get(), "SHCreateItemFromParsingName")))
                                  : nullptr;
    if (function != nullptr)
        return function(path, bindContext, interfaceId, result);
    // The result is computed before shell32 is destroyed, so releasing the module cannot overwrite
    // the error code read here.
    return HRESULT_FROM_WIN32(::GetLastError());
}

} // namespace jvtlib
