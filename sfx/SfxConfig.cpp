#include "SfxConfig.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <utility>

namespace
{
constexpr wchar_t kCarriageReturn = L'\r';
constexpr wchar_t kLineFeed = L'\n';
constexpr wchar_t kCommentStart = L';';
constexpr wchar_t kKeyValueSeparator = L'=';
constexpr wchar_t kSectionStart = L'[';
constexpr wchar_t kSectionEnd = L']';
constexpr wchar_t kQuote = L'"';
constexpr int kDecimal = 10;

bool IsWhiteSpace(wchar_t character)
{
    return std::iswspace(static_cast<std::wint_t>(character)) != 0;
}

// What "%d" reads (white space, a sign, decimal digits; the rest is ignored), or 0 when that
// is no number or lies outside int: "%d" leaves an overflow undefined.
int ParseLeadingInt(const CString& text)
{
    const wchar_t* const begin = text.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(begin, &end, kDecimal);
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

CString Trim(const wchar_t* begin, const wchar_t* end)
{
    while (begin != end && IsWhiteSpace(*begin))
        ++begin;
    while (end != begin && IsWhiteSpace(*(end - 1)))
        --end;
    return CString(begin, end);
}

// One pair of enclosing double quotes is removed; a lone double quote is both ends.
CString Unquote(CString value)
{
    if (!value.empty() && value.front() == kQuote && value.back() == kQuote)
        return value.size() >= 2 ? value.substr(1, value.size() - 2) : CString();
    return value;
}

// The section index's elements are const only because the index reads their names; a
// Section never changes its name, so the rest of it may be changed in place.
template <typename Element>
Element& Writable(const Element& element)
{
    return const_cast<Element&>(element);
}
} // namespace

SfxConfig::Section::Section(CString name) : m_name(std::move(name)) {}

CString& SfxConfig::Section::GetOrAddValue(const CString& key)
{
    auto& byKey = m_entries.get<1>();
    auto found = byKey.find(key);
    if (found == byKey.end())
        found = m_entries.project<1>(m_entries.push_back(Entry{key, CString()}).first);
    // The index orders entries by key only; the value is free to change.
    return Writable(*found).value;
}

const CString* SfxConfig::Section::FindValue(const CString& key) const
{
    const auto& byKey = m_entries.get<1>();
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : &found->value;
}

bool SfxConfig::Parse(const CString& text)
{
    CString sectionName;
    const wchar_t* cursor = text.c_str();
    const wchar_t* const textEnd = cursor + text.size();
    bool moreLines = true;
    while (moreLines)
    {
        const wchar_t* const lineStart = cursor;
        const wchar_t* lineEnd = nullptr;
        moreLines = NextLine(cursor, lineEnd, textEnd);

        // Only the first column starts a comment.
        if (lineStart == lineEnd || *lineStart == kCommentStart)
            continue;

        const CString line(lineStart, lineEnd);
        const CString::size_type separator = line.find(kKeyValueSeparator);
        if (separator != CString::npos)
        {
            const CString key = Trim(line.c_str(), line.c_str() + separator);
            CString value = Unquote(Trim(line.c_str() + separator + 1, line.c_str() + line.size()));
            GetOrAddSection(sectionName).GetOrAddValue(key) = std::move(value);
            continue;
        }

        const CString::size_type opening = line.find(kSectionStart);
        const CString::size_type closing = line.rfind(kSectionEnd);
        if (opening != CString::npos && closing != CString::npos && opening < closing)
            sectionName = Trim(line.c_str() + opening + 1, line.c_str() + closing);
    }
    return true;
}

bool SfxConfig::Lookup(CString& value, const CString& section, const CString& key,
                       const CString& defaultValue) const
{
    const Section* const found = FindSection(section);
    const CString* const stored = found == nullptr ? nullptr : found->FindValue(key);
    if (stored == nullptr)
    {
        value = defaultValue;
        return false;
    }
    value = *stored;
    return true;
}

CString SfxConfig::GetString(const CString& section, const CString& key, const CString& defaultValue) const
{
    CString value;
    Lookup(value, section, key, defaultValue);
    return value;
}

int SfxConfig::GetInt(const CString& section, const CString& key, int defaultValue) const
{
    const CString text = GetString(section, key, CString());
    if (text.empty())
        return defaultValue;
    return ParseLeadingInt(text);
}

SfxConfig::Section& SfxConfig::GetOrAddSection(const CString& name)
{
    auto& byName = m_sections.get<1>();
    auto found = byName.find(name);
    if (found == byName.end())
        found = m_sections.project<1>(m_sections.push_back(Section(name)).first);
    return Writable(*found);
}

const SfxConfig::Section* SfxConfig::FindSection(const CString& name) const
{
    const auto& byName = m_sections.get<1>();
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : &*found;
}

bool NextLine(const wchar_t*& cursor, const wchar_t*& lineEnd, const wchar_t* textEnd)
{
    const wchar_t* position = cursor;
    while (position != textEnd && *position != kCarriageReturn && *position != kLineFeed)
        ++position;
    lineEnd = position;
    if (position == textEnd)
    {
        cursor = textEnd;
        return false;
    }
    // A CR LF or LF CR pair is one line break.
    const wchar_t first = *position++;
    const wchar_t partner = first == kCarriageReturn ? kLineFeed : kCarriageReturn;
    if (position != textEnd && *position == partner)
        ++position;
    cursor = position;
    return true;
}
