#include "FolderPlaceholders.h"

#include <jvtlib/io/MsiFolderProperties.h>
#include <jvtlib/text/Placeholders.h>

#include <boost/regex.hpp>

CString ExpandFolderPlaceholders(const CString& text)
{
    static const boost::wregex pattern(jvtlib::kPlaceholderPattern);
    return jvtlib::ExpandPlaceholders(text, jvtlib::ResolveAllFolderProperties(), pattern, true, nullptr);
}
