/*
 * Turns the run's settings into the program path and argument text for the setup thread. The
 * program is located first, because its extension decides which arguments follow. Apart from file
 * attribute lookups nothing on disk is touched: the values file is only named here, not written.
 */
#include "SetupCommandLine.h"

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/CommandLineBuilder.h>

#include <cwchar>

namespace
{
const wchar_t kProductSubfolder[] = L"product\\";
const wchar_t kMsiExec[] = L"msiexec.exe";
const wchar_t kValuesFileName[] = L"SetupValues.dat";
const wchar_t kInstallOption[] = L"/i";
const wchar_t kValuesFileOption[] = L"-m";
const wchar_t kCultureOption[] = L"/l";

// Judges by the extension alone, ignoring case, so "Setup.MSI" counts; the file is not opened.
bool IsWindowsInstallerPackage(const CString& path)
{
    const CString extension = jvtlib::GetExtension(path);
    return ::_wcsicmp(extension.c_str(), L".msi") == 0 || ::_wcsicmp(extension.c_str(), L".ms_") == 0;
}

// A folder of the same name does not count, so the search moves on to the subfolder.
bool IsExistingFile(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

CString FindSetupProgram(const SfxSettings& settings)
{
    // An absolute path is taken as it stands, without a check that the file exists.
    if (!jvtlib::IsRelativePath(settings.setupFileName.c_str()))
        return settings.setupFileName;
    const CString inFolder = jvtlib::CombinePath(settings.extractFolder, settings.setupFileName.c_str());
    if (IsExistingFile(inFolder))
        return inFolder;
    return jvtlib::CombinePath(settings.extractFolder, (kProductSubfolder + settings.setupFileName).c_str());
}
} // namespace

SetupThreadParams BuildSetupThreadParams(HWND notifyWindow, const SfxSettings& settings)
{
    SetupThreadParams params;
    params.notifyWindow = notifyWindow;
    params.extractFolder = settings.extractFolder;
    params.showCommand = settings.showCommand;
    params.program = FindSetupProgram(settings);

    jvtlib::CommandLineBuilder arguments;
    if (IsWindowsInstallerPackage(params.program))
    {
        // Must precede the next assignment, which replaces the package path in params.program with
        // that of msiexec.exe.
        arguments.Append(kInstallOption, params.program);
        params.program = jvtlib::CombinePath(jvtlib::GetSystemFolder(), kMsiExec);
    }
    else if (settings.forwardResourceData)
    {
        // An "m=" argument of the launcher's own means the caller passes the values itself.
        if (!settings.valuesFileSuppressed)
        {
            // Set only on this path; for a package or a suppressed values file the field keeps its
            // default.
            params.valuesFilePath = jvtlib::CombinePath(settings.extractFolder, kValuesFileName);
            arguments.Append(kValuesFileOption, params.valuesFilePath);
        }
        if (settings.packageOffersLanguages && settings.languageDialogAllowed)
            arguments.Append(kCultureOption, settings.culture);
    }
    // Applies to both branches, so msiexec.exe receives these parameters too.
    if (!settings.setupParameters.empty())
        arguments.AppendRaw(settings.setupParameters);

    params.arguments = arguments.GetText();
    return params;
}
