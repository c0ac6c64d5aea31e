#pragma once
// The severity attribute of the application's log records.
#include <cstdint>
#include <ostream>

namespace jvtlib
{

enum class Severity : std::int32_t
{
    Trace = 0,
    Info = 1,
    Debug = 2,
    Warning = 3,
    Error = 4,
};

// Records print their severity by name in Boost.Log's default output.
template <typename CharT, typename Traits>
std::basic_ostream<CharT, Traits>& operator<<(std::basic_ostream<CharT, Traits>& stream, Severity severity)
{
    switch (severity)
    {
    case Severity::Trace: return stream << "trace";
    case Severity::Info: return stream << "info";
    case Severity::Debug: return stream << "debug";
    case Severity::Warning: return stream << "warning";
    case Severity::Error: return stream << "error";
    }
    return stream << static_cast<std::int32_t>(severity);
}

} // namespace jvtlib
