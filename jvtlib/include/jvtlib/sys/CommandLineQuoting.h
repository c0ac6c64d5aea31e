#pragma once
// Quoting of single arguments for a Windows command line. Two styles exist on purpose:
// QuoteArgument follows the C runtime's argv rules and serves the launcher's own forwarded
// arguments; QuoteCommandLineArgument is the simpler form that the installer's command line
// has always used (see CommandLineBuilder).
#include <mfc/AfxString.h>

#include <string>

namespace jvtlib
{

// Returns the argument unchanged when it is not empty and holds no blank, TAB, LF, VT or
// double quote; otherwise encloses it in double quotes, doubling the backslashes that end
// the argument or stand before a double quote, which gets a backslash of its own.
std::wstring QuoteArgument(const std::wstring& argument);

// Puts a backslash before every double quote (backslashes before it are not doubled); when
// the result holds a blank, TAB, CR or LF, appends one backslash if it ends in one and
// encloses it in double quotes. The empty argument gives two double quotes.
CString QuoteCommandLineArgument(const CString& argument);

} // namespace jvtlib
