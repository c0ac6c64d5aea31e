/*
 * Builds an ios failure that also carries its error code as tagged data.
 */
#include <jvtlib/io/FileException.h>

namespace jvtlib
{

FileException::FileException(const char* message, const std::error_code& code)
    : std::ios_base::failure(message, code)
{
    *this << tag_errinfo_code(code);
}

} // namespace jvtlib
