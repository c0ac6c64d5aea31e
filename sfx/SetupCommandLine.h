#pragma once
// The installer's program and command line, built from the run's settings on the UI thread:
// msiexec.exe from the system folder with "/i" for a Windows Installer package (".msi",
// ".ms_"), otherwise the setup program with "-m" and the values file and "/l" and the culture
// when the configuration forwards them; the setup parameters last, unchanged.
#include "SetupThread.h"
#include "SfxSettings.h"

#include <windows.h>

// The setup thread's parameters for the run, with notifyWindow as the window to report to.
// A relative setup file name is looked up in the extraction folder, then in its "product\"
// subfolder (which is used when the file is in neither).
SetupThreadParams BuildSetupThreadParams(HWND notifyWindow, const SfxSettings& settings);
