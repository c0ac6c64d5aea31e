/*
 * Replaces each match of a pattern in a text by the value of the variable it names. Group 1 of the
 * pattern has to capture the name: with %(\w+)% and X set to 1, a%X%b becomes a1b.
 */
#include <jvtlib/text/Placeholders.h>

namespace jvtlib
{
namespace
{
constexpr int kNameGroup = 1;
} // namespace

CString ExpandPlaceholders(const CString& text, const PlaceholderVariables& variables,
                           const boost::wregex& pattern, bool keepUnknown,
                           std::set<CString>* unknownNames)
{
    CString expanded;
    // Marks the end of what is already handled, so the text between matches is copied unchanged.
    CString::const_iterator copied = text.begin();
    const boost::wsregex_iterator end;
    for (boost::wsregex_iterator match(text.begin(), text.end(), pattern); match != end; ++match)
    {
        const auto& whole = (*match)[0];
        expanded.append(copied, whole.first);

        const CString name = (*match)[kNameGroup].str();
        const auto variable = variables.find(name);
        if (variable != variables.end())
        {
            // Inserted values are not searched again, so a placeholder inside a value stays as it
            // is.
            expanded += variable->second;
        }
        else
        {
            // Without keepUnknown, an unknown placeholder vanishes from the result.
            if (keepUnknown)
                expanded.append(whole.first, whole.second);
            if (unknownNames != nullptr)
                unknownNames->insert(name);
        }
        copied = whole.second;
    }
    expanded.append(copied, text.end());
    return expanded;
}

} // namespace jvtlib
