// The launcher's entry point and its one application object.
#include "App.h"

#include <jvtlib/sys/SystemLibrary.h>

#include <mfc/WinApp.h>

#include <windows.h>

CApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand)
{
    // First of all: no DLL may come from the launcher's folder (usually Downloads).
    jvtlib::RestrictDllSearchToSystemFolder();
    return AfxWinMain(instance, previous, commandLine, showCommand);
}
