#pragma once
// Case-insensitive order of culture names.
#include <algorithm>
#include <locale>
#include <string>

namespace jvtlib
{

// Orders texts by their characters upper-cased through the global locale's ctype facet;
// a text sorts before every longer text that begins with it.
struct less_icase
{
    bool operator()(const std::wstring& left, const std::wstring& right) const
    {
        const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
        const std::size_t common = std::min(left.size(), right.size());
        for (std::size_t i = 0; i < common; ++i)
        {
            const wchar_t leftUpper = ctype.toupper(left[i]);
            const wchar_t rightUpper = ctype.toupper(right[i]);
            if (leftUpper != rightUpper)
                return leftUpper < rightUpper;
        }
        return left.size() < right.size();
    }
};

} // namespace jvtlib
