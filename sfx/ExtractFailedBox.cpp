/*
 * Looks the text up in the strings passed in at each call.
 */
#include "ExtractFailedBox.h"

#include <jvtlib/localization/IStringResources.h>

#include <mfc/WinApp.h>

void ShowExtractFailedBox(const jvtlib::IStringResources& strings)
{
    AfxMessageBox(strings.GetResString(L"SfxErrorExtract"), MB_ICONERROR);
}
