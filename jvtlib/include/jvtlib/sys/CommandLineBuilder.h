#pragma once
// Builds a command line argument by argument, one blank between arguments and none in
// front of the first. Owns only the text built so far.
#include <mfc/AfxString.h>

namespace jvtlib
{

class CommandLineBuilder
{
public:
    // Appends the argument quoted by QuoteCommandLineArgument.
    CommandLineBuilder& Append(const CString& argument);
    // Appends an option and its value, each quoted as one argument.
    CommandLineBuilder& Append(const CString& option, const CString& value);
    // Appends text that is already a valid part of a command line, unchanged.
    CommandLineBuilder& AppendRaw(const CString& text);

    const CString& GetText() const noexcept { return m_commandLine; }

private:
    void AppendSeparator();

    CString m_commandLine;
};

} // namespace jvtlib
