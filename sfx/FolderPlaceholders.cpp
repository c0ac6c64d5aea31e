#include "FolderPlaceholders.h"

#include <jvtlib/io/MsiFolderProperties.h>
#include <jvtlib/text/Placeholders.h>

#include <boost/regex.hpp>

#include <algorithm>
#include <set>
#include <vector>

CString ExpandFolderPlaceholders(const CString& text)
{
    static const boost::wregex pattern(jvtlib::kPlaceholderPattern);
    // Only the folders that the text names are looked up: each costs the shell registry reads,
    // and most texts name none.
    std::set<CString> named;
    jvtlib::ExpandPlaceholders(text, {}, pattern, true, &named);
    if (named.empty())
        return text;
    const std::vector<CString> known = jvtlib::ListFolderProperties();
    jvtlib::PlaceholderVariables folders;
    for (const CString& name : named)
    {
        if (std::find(known.begin(), known.end(), name) != known.end())
            folders[name] = jvtlib::ResolveFolderProperty(name, FALSE);
    }
    return jvtlib::ExpandPlaceholders(text, folders, pattern, true, nullptr);
}
