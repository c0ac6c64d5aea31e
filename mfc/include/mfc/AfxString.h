#pragma once
// The framework's string types. The launcher only needs value semantics and the
// standard string operations, so the wide and narrow framework strings are the
// standard library's strings.
#include <string>

using CString = std::wstring;
using CStringW = std::wstring;
using CStringA = std::string;
