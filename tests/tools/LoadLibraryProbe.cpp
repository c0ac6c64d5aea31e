// Loads a DLL by bare name the way an unprotected program would (its own folder first), so a
// test can show that a planted DLL is really picked up where nothing prevents it.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        fwprintf(stderr, L"usage: loadlibrary_probe NAME.dll\n");
        return 2;
    }
    HMODULE module = ::LoadLibraryW(argv[1]);
    wprintf(L"loaded=%d\n", module != nullptr ? 1 : 0);
    return module != nullptr ? 0 : 1;
}
