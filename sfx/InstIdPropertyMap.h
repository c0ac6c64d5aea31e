#pragma once
// Per-download identifiers by name, as the installation-ID reader gives them and the values
// file lists them.
#include <mfc/AfxString.h>

#include <map>

// Names compare by their UTF-16 units (ordinal, case-sensitive): the values file's line order.
using InstIdPropertyMap = std::map<CString, CString>;
