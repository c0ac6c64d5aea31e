#pragma once
// The values file "SetupValues.dat" that hands per-download identifiers to the setup program:
// UTF-8 without a byte-order mark, one "name=value" line per entry in the map's (ordinal)
// order, each ended by CR LF, names and values unescaped; and the identifier that a download
// service may put into the launcher's file name.
#include "InstIdPropertyMap.h"

#include <mfc/AfxString.h>

// The name under which the file name's identifier is forwarded.
inline constexpr wchar_t kPhCodeName[] = L"ZBLID2";

// The 16 letters and digits after the last lower-case "--ph" in the name (without extension)
// that are followed by the end of the name or by a character that is neither; empty when
// there are none.
CString FindPhCode(const CString& nameWithoutExtension);

// Writes the file under a temporary name in the same folder and renames it over the path, so
// that the setup program never reads half a file. False when the file could not be written;
// then neither the temporary file nor a file at the path remains.
bool WriteSetupValuesFile(const CString& path, const InstIdPropertyMap& values);
