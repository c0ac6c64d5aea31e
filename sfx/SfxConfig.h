#pragma once
// The launcher's configuration store: the INI-like text of the configuration block, parsed
// into sections of key = value entries. Sections and entries keep the order of their first
// appearance; names are found ignoring case (under the process locale).
#include <jvtlib/text/StringUtils.h>

#include <mfc/AfxString.h>

#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

class SfxConfig
{
public:
    struct Entry
    {
        CString key;
        CString value;
    };

    // The entries of one section; owns them.
    class Section
    {
    public:
        using Entries = boost::multi_index_container<
            Entry, boost::multi_index::indexed_by<
                       boost::multi_index::sequenced<>,
                       boost::multi_index::ordered_unique<
                           boost::multi_index::member<Entry, CString, &Entry::key>,
                           jvtlib::CStringLessNoCase>>>;

        explicit Section(CString name);

        const CString& GetName() const noexcept { return m_name; }

        // The value of the key; a missing key is appended with an empty value.
        CString& GetOrAddValue(const CString& key);
        // The value of the key, or null when the section lacks it.
        const CString* FindValue(const CString& key) const;

        // The entries in the order of their first appearance.
        Entries::const_iterator begin() const noexcept { return m_entries.begin(); }
        Entries::const_iterator end() const noexcept { return m_entries.end(); }

    private:
        CString m_name;
        Entries m_entries;
    };

    using Sections = boost::multi_index_container<
        Section, boost::multi_index::indexed_by<
                     boost::multi_index::sequenced<>,
                     boost::multi_index::ordered_unique<
                         boost::multi_index::const_mem_fun<Section, const CString&, &Section::GetName>,
                         jvtlib::CStringLessNoCase>>>;

    // Adds the entries of the text to what the store holds. Lines it cannot classify are
    // ignored, so it always returns true.
    bool Parse(const CString& text);

    // The value and true; the default and false when the section or the key is missing.
    bool Lookup(CString& value, const CString& section, const CString& key, const CString& defaultValue) const;
    // A missing key gives the default; a present but empty value gives empty text.
    CString GetString(const CString& section, const CString& key, const CString& defaultValue) const;
    // A missing key or an empty value gives the default; a value that does not begin with a
    // number, or whose number lies outside int, gives 0.
    int GetInt(const CString& section, const CString& key, int defaultValue) const;

    // The section of that name; a missing one is appended.
    Section& GetOrAddSection(const CString& name);
    // The section of that name, or null.
    const Section* FindSection(const CString& name) const;

    // The sections in the order of their first appearance.
    Sections::const_iterator begin() const noexcept { return m_sections.begin(); }
    Sections::const_iterator end() const noexcept { return m_sections.end(); }

private:
    Sections m_sections;
};

// Finds the end of the line that starts at the cursor: lineEnd receives it and the cursor
// moves past the line break (CR, LF, CR LF or LF CR). Returns false, with the cursor and
// lineEnd at textEnd, when the text ends without a line break.
bool NextLine(const wchar_t*& cursor, const wchar_t*& lineEnd, const wchar_t* textEnd);
