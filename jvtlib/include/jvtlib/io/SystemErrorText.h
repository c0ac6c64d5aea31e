#pragma once
// The system's own description of an error code.
#include <mfc/AfxString.h>

#include <cstdint>

namespace jvtlib
{

// The system text of a Win32 error or HRESULT without its trailing line break; empty text
// when the system has none.
CString GetSystemErrorText(std::uint32_t code);

} // namespace jvtlib
