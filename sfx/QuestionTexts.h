#pragma once
// What the progress dialog's questions and reports say, apart from the windows that show them:
// the folder picker's title, the overwrite question's text and the error box's text for each
// kind of record. Texts from the string table may hold link markup; the variable parts put in
// here (file names, paths, system texts) are escaped against it.
#include "RunMessages.h"

#include <mfc/AfxString.h>

namespace jvtlib
{
class IStringResources;
}

// The configured title, or "[ProductName] - [SelectTargetDir]" when none is configured, with
// every "[ProductName]" replaced by the product name, then every "[SelectTargetDir]" by the
// "SelectTargetDir" text.
CString ComposeFolderPickerTitle(const CString& configuredTitle, const CString& productName,
                                 const CString& selectTargetDir);

// The existing file's name (without its folder) in double quotes, a blank line, the question.
CString ComposeOverwriteQuestion(const CString& existingPath, const CString& question);

// The error box's text for the record: "SfxErrorBadArchive" for a damaged archive, otherwise
// "SfxErrorExtract" with the system's text of the code and the file, or with 7-Zip's message
// and code.
CString ComposeExtractErrorText(const ExtractError& error, const jvtlib::IStringResources& strings);
