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

// Escapes every double quote with a backslash, doubling the backslashes before it; when the
// argument holds a blank, TAB, CR or LF, encloses it in double quotes, doubling the
// backslashes that end it. The empty argument gives two double quotes. Unlike QuoteArgument, a
// double quote or VT alone does not make it enclose the argument.
CString QuoteCommandLineArgument(const CString& argument);

} // namespace jvtlib
