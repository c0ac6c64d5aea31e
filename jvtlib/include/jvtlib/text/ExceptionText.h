#pragma once
// The text shown to the user for an exception, and the conversion of a failed HRESULT into
// an exception that this text can describe.
#include <boost/system/error_code.hpp>

#include <windows.h>

#include <string>
#include <system_error>

namespace jvtlib
{

// The text of the exception being handled; call only inside a catch block. The message gets
// a full stop, then "Details:" with the error code's description, the attached paths and the
// nested cause, each level indented by one more TAB. Only out-of-memory failures escape.
std::wstring FormatExceptionMessage(int level);

// The system's text for a code of the system category, else the category's message; with
// appendCode, " (category:value)" follows.
std::wstring ErrorCodeToText(const std::error_code& code, bool appendCode);
std::wstring ErrorCodeToText(const boost::system::error_code& code, bool appendCode);

// Throws std::system_error (system category, value = the HRESULT) with the text as UTF-8
// message when the HRESULT is negative.
void ThrowIfFailed(HRESULT result, const std::wstring& text);

} // namespace jvtlib
