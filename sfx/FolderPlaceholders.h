#pragma once
#include <mfc/AfxString.h>

// Expands the Windows Installer folder properties ("[PersonalFolder]", ...) in a configured
// path or parameter text; names that are not folder properties stay as written.
CString ExpandFolderPlaceholders(const CString& text);
