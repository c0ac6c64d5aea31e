#pragma once
#include <mfc/AfxString.h>

// The progress window's title from its format text ("%d %% Extracting..."). A package may
// replace that text, so it is not handed to printf: only "%d" (the percentage) and "%%" are
// replaced, any other "%" stays as written.
CString FormatProgressTitle(const CString& format, int percent);
