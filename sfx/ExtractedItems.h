#pragma once
// The extracted items that the success box's link selects in Explorer.
#include <jvtlib/sys/ShellItem.h>

#include <mfc/AfxString.h>

#include <string>
#include <vector>

// Of 7-Zip's prepared names (paths relative to the extraction folder, a folder with a trailing
// backslash), those at the top level, in their order, without trailing separators.
std::vector<std::wstring> SelectTopLevelItems(const std::vector<std::wstring>& preparedItems);

// The top-level items inside the folder as PIDLs, in their order. A name the shell cannot
// parse (gone meanwhile, say) is left out, so the others are still selected. COM must be
// initialised on the calling thread.
std::vector<jvtlib::SharedPidl> ParseTopLevelItems(const CString& folder, const std::vector<std::wstring>& prepared);
