// A planted "mlang.dll": when any process loads it, it leaves a marker file, so a test can
// tell whether the launcher took a DLL from its own folder instead of the system folder.
#include <jvtlib/sys/Handle.h>

#include <windows.h>

namespace
{
void LeaveMarker()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"JVT_PLANTED_MARKER", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const jvtlib::UniqueHandle file(
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMarker();
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI Rfc1766ToLcidW(LCID* lcid, LPCWSTR)
{
    if (lcid != nullptr)
        *lcid = 0x12345678;
    return S_OK;
}
