#pragma once
// The registry form of a GUID.
#include <guiddef.h>

#include <string>

namespace jvtlib
{

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} in upper case, as StringFromCLSID gives it; empty
// text when the system call fails.
std::wstring GuidToString(const GUID& guid);

} // namespace jvtlib
