#pragma once
// The settings of one run, built by the run step from the command line and the
// configuration; the progress dialog keeps its own copy.
#include "SfxTypes.h"

#include <mfc/AfxString.h>

struct SfxSettings
{
    UiLevel uiLevel = UiLevel::Normal;
    CString productName;
    CString culture;
    CString archivePath;
    CString extractFolder;  // with a trailing backslash, but not a retry's fresh folder
    CString setupFileName;
    CString setupParameters;
    OverwriteAnswer overwriteAnswer = OverwriteAnswer::YesToAll;
    int showCommand = 1;    // SW_SHOWNORMAL
    bool prettyWindow = false;
    bool extractOnly = false;
    bool packageOffersLanguages = false;
    bool askForTargetFolder = false;
    bool languageDialogAllowed = false;
    bool valuesFileSuppressed = false;
    bool forwardResourceData = false;
};

// After the extraction moved to another folder (the disk-full retry): the setup file name and
// parameters, in which "[ExtractDir]" was replaced by the previous folder, name the current
// one instead.
void RetargetExtractDir(SfxSettings& settings, const CString& previousFolder);
