#pragma once
// Expansion of bracketed placeholders such as "[ProductName]" from a variable map.
#include <mfc/AfxString.h>

#include <boost/regex.hpp>

#include <map>
#include <set>

namespace jvtlib
{

// A name in square brackets: an ASCII letter or underscore, then letters, digits,
// underscores and dots. Group 1 captures the name. Callers compile it once and keep it.
inline constexpr wchar_t kPlaceholderPattern[] = L"\\[([_a-zA-Z][_\\.a-zA-Z0-9]*?)\\]";

// Names match exactly, upper and lower case distinct.
using PlaceholderVariables = std::map<CString, CString>;

// Replaces every placeholder that the pattern finds by its variable's value. Values are
// inserted as they are and never expanded again. A placeholder whose name is not a variable
// is kept as written (keepUnknown) or removed; either way its name goes into unknownNames
// when that is given.
CString ExpandPlaceholders(const CString& text, const PlaceholderVariables& variables,
                           const boost::wregex& pattern, bool keepUnknown,
                           std::set<CString>* unknownNames);

} // namespace jvtlib
