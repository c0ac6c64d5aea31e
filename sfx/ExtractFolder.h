#pragma once
#include <mfc/AfxString.h>

#include <string>

// "zbl" and eight random characters from a-z and 0-9, drawn from the seeded rand().
std::wstring MakeRandomFolderName();

// The user's temporary folder as GetTempPathW reports it, whatever its length.
bool GetTempPathText(CString& path);

// Deletes the extraction folder with everything in it, read-only files too. What cannot be
// deleted stays behind; the run ends the same way, so nothing is reported.
void DeleteExtractionFolder(const CString& folder) noexcept;
