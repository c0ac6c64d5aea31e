/*
 * Reduces the prepared names to those directly inside the folder, then joins each to the folder
 * path and keeps those the shell can turn into a PIDL.
 */
#include "ExtractedItems.h"

#include <jvtlib/io/Paths.h>

namespace
{
constexpr wchar_t kSeparators[] = L"\\/";
} // namespace

std::vector<std::wstring> SelectTopLevelItems(const std::vector<std::wstring>& preparedItems)
{
    std::vector<std::wstring> topLevel;
    for (std::wstring name : preparedItems)
    {
        // Trims the loop's own copy: "docs\" becomes "docs". For a name of separators only, npos +
        // 1 wraps to 0, so everything is erased.
        name.erase(name.find_last_not_of(kSeparators) + 1);
        // A name that still holds a separator lies below a top-level folder.
        if (!name.empty() && name.find_first_of(kSeparators) == std::wstring::npos)
            topLevel.push_back(name);
    }
    return topLevel;
}

std::vector<jvtlib::SharedPidl> ParseTopLevelItems(const CString& folder, const std::vector<std::wstring>& prepared)
{
    std::vector<jvtlib::SharedPidl> items;
    for (const std::wstring& name : SelectTopLevelItems(prepared))
    {
        jvtlib::SharedPidl item;
        const CString path = jvtlib::CombinePath(folder, name.c_str());
        if (SUCCEEDED(jvtlib::ParseDisplayNameToPidl(item, path.c_str(), nullptr, 0, nullptr)))
            items.push_back(item);
    }
    return items;
}
