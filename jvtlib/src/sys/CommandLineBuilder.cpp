/*
 * Builds a command line piece by piece with one space between pieces; Append quotes each argument,
 * and its two-argument form adds option and value as separate arguments.
 */
#include <jvtlib/sys/CommandLineBuilder.h>

#include <jvtlib/sys/CommandLineQuoting.h>

namespace jvtlib
{

CommandLineBuilder& CommandLineBuilder::Append(const CString& argument)
{
    AppendSeparator();
    m_commandLine += QuoteCommandLineArgument(argument);
    return *this;
}

CommandLineBuilder& CommandLineBuilder::Append(const CString& option, const CString& value)
{
    Append(option);
    return Append(value);
}

// The text goes in unchanged, so any quoting is up to the caller.
CommandLineBuilder& CommandLineBuilder::AppendRaw(const CString& text)
{
    AppendSeparator();
    m_commandLine += text;
    return *this;
}

void CommandLineBuilder::AppendSeparator()
{
    if (!m_commandLine.empty())
        m_commandLine += L' ';
}

} // namespace jvtlib
