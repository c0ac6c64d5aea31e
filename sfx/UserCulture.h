#pragma once
// The user's own culture as Windows reports it.
#include <mfc/AfxString.h>

// Language and country of the user's language ("de-AT"); empty when Windows cannot name them.
CString GetUserDefaultCulture();
