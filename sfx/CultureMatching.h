#pragma once
// Which of a package's cultures fits a user best: the culture tables and the fallback rule.
// Pure functions over culture names (RFC 1766 tags such as "de-DE"), compared ignoring case.
#include <jvtlib/text/StringUtils.h>

#include <mfc/AfxString.h>

#include <map>
#include <vector>

// Culture to the name the language dialog shows; cultures differing only in case share one entry.
using CultureNativeNames = std::map<CString, CString, jvtlib::CStringLessNoCase>;

// True when both names have the same length and equal characters after upper-casing in the
// process locale.
bool CultureNamesEqual(const CString& left, const CString& right);

// The specific culture that stands for a bare language ("de" -> "de-DE") or a regional
// Chinese tag ("zh-HK" -> "zh-TW"); a tag with another region falls back to its language.
// Empty when the table has no entry.
CString GetSpecificCulture(const CString& tag);

// The culture's own name for itself ("Deutsch (Deutschland)"); empty for unknown cultures.
CString GetCultureNativeName(const CString& culture);

// The candidates to try for the tag, best first, always ending in the English ones.
std::vector<CString> BuildCultureFallbackList(const CString& tag);

// The first offered culture that matches the first matching candidate for the tag; empty
// when none does. A regional candidate ("de-AT") matches a culture equal to it, a bare one
// ("de") every culture of that language ("de-DE", not "de").
CString FindBestCulture(const std::vector<CString>& offered, const CString& tag);

// The first culture (in map order) whose native name equals the text exactly; empty if none.
CString FindCultureByNativeName(const CultureNativeNames& nativeNames, const CString& text);
