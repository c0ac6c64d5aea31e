/*
 * Checks the in-memory string table through its public calls: what a culture load adds, when a
 * repeated load is skipped, and what is left when a load fails. A fake loader writes fixed entries
 * into the table it is handed and notes the culture it was asked for, so a test can tell a skipped
 * load from one that ran. The fixture adds such loaders to one table and returns a shared pointer
 * to them, which lets a test inspect or change a loader after handing it over. Further tests cover
 * the merging of culture sets and the case-insensitive comparison.
 */
#include <jvtlib/localization/MemStringResources.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using jvtlib::CultureSet;
using jvtlib::MemStringResources;
using jvtlib::StringTable;

// A type of its own, so that EXPECT_THROW proves the loader's exception arrived unchanged and was
// not the runtime_error for a missing loader.
struct LoaderFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Adds fixed entries and records each call; can fail after adding its entries.
class FakeLoader : public jvtlib::IStringResourceLoader
{
public:
    explicit FakeLoader(StringTable entries, CultureSet cultures = {})
        : m_entries(std::move(entries)), m_cultures(std::move(cultures))
    {
    }

    CultureSet GetAllCultures() const override { return m_cultures; }

    void Load(StringTable* table, const std::wstring& culture) override
    {
        // Recorded before anything can throw, so a failed load counts as a request too.
        requestedCultures.push_back(culture);
        // Assigns key by key instead of replacing the table, so entries of an earlier loader
        // survive unless the key is the same.
        for (const auto& entry : m_entries)
            (*table)[entry.first] = entry.second;
        // Comes last on purpose: the table handed in is already changed when the exception leaves.
        if (failAfterAdding)
            throw LoaderFailure("loader failed");
    }

    std::vector<std::wstring> requestedCultures;
    // Set through the pointer that AddFakeLoader returns, before Load is called.
    bool failAfterAdding = false;

private:
    StringTable m_entries;
    CultureSet m_cultures;
};

class MemStringResourcesTest : public testing::Test
{
protected:
    // Returns the same object that was added, not a copy. The order of these calls is the order in
    // which the loaders fill the table.
    boost::shared_ptr<FakeLoader> AddFakeLoader(StringTable entries, CultureSet cultures = {})
    {
        auto loader = boost::make_shared<FakeLoader>(std::move(entries), std::move(cultures));
        m_strings.AddLoader(loader);
        return loader;
    }

    MemStringResources m_strings;
};

// Both loaders write to the same result: K is "first" until the second loader replaces it, while
// OnlyFirst stays because the second loader has no such key.
TEST_F(MemStringResourcesTest, LaterLoaderOverridesEarlierOne)
{
    const auto first = AddFakeLoader({{L"K", L"first"}, {L"OnlyFirst", L"1"}});
    const auto second = AddFakeLoader({{L"K", L"second"}});

    m_strings.Load(L"de-DE");

    EXPECT_EQ(L"second", m_strings.GetString(L"K"));
    EXPECT_EQ(L"1", m_strings.GetString(L"OnlyFirst"));
    EXPECT_EQ(L"de-DE", m_strings.GetCulture());
    EXPECT_EQ(std::vector<std::wstring>{L"de-DE"}, first->requestedCultures);
    EXPECT_EQ(std::vector<std::wstring>{L"de-DE"}, second->requestedCultures);
}

// A load is skipped only if the culture name is the same and the table still has texts. The count
// of recorded requests shows it: 1 when the second load was skipped, 2 when it ran.
TEST_F(MemStringResourcesTest, ReloadRunsOnlyWhenNeeded)
{
    struct Case
    {
        const char* name;
        StringTable entries;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*betweenLoads)(MemStringResources&);
        std::wstring secondCulture;
        size_t expectedLoads;
    };
    // After an empty load there is nothing worth keeping, so the same name loads again; Clear
    // leads to that state by another way. The names are compared with case here, so de-de replaces
    // de-DE, although culture sets ignore case.
    const Case cases[] = {
        {"same culture with texts", {{L"K", L"v"}}, [](MemStringResources&) {}, L"de-DE", 1},
        {"same culture after an empty load", {}, [](MemStringResources&) {}, L"de-DE", 2},
        {"same culture after Clear", {{L"K", L"v"}}, [](MemStringResources& s) { s.Clear(); }, L"de-DE", 2},
        {"culture differing only in case", {{L"K", L"v"}}, [](MemStringResources&) {}, L"de-de", 2},
        {"other culture", {{L"K", L"v"}}, [](MemStringResources&) {}, L"fr-FR", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new table for each case, because the culture and loader of the case before would
        // change the count.
        MemStringResources strings;
        const auto loader = boost::make_shared<FakeLoader>(c.entries);
        strings.AddLoader(loader);

        strings.Load(L"de-DE");
        c.betweenLoads(strings);
        strings.Load(c.secondCulture);

        EXPECT_EQ(c.expectedLoads, loader->requestedCultures.size());
        EXPECT_EQ(c.secondCulture, strings.GetCulture());
    }
}

// The second load of de-DE is skipped as the table has texts, so the loader does not put "loaded"
// back over the changed entry.
TEST_F(MemStringResourcesTest, SkippedReloadKeepsChangedTexts)
{
    AddFakeLoader({{L"K", L"loaded"}});
    m_strings.Load(L"de-DE");
    m_strings.SetString(L"K", L"changed");

    m_strings.Load(L"de-DE");

    EXPECT_EQ(L"changed", m_strings.GetString(L"K"));
}

// The first French loader succeeds and the second throws after adding its entry, so new texts from
// both exist at the moment of failure. None of them may reach the visible table.
TEST_F(MemStringResourcesTest, FailingLoaderLeavesPreviousCultureInPlace)
{
    AddFakeLoader({{L"K", L"german"}, {L"OnlyGerman", L"g"}});
    m_strings.Load(L"de-DE");
    // Removes the German loader but not its texts, so that only the two loaders added next take
    // part in the load of fr-FR.
    m_strings.ClearLoaders();
    AddFakeLoader({{L"K", L"french"}});
    const auto failing = AddFakeLoader({{L"OnlyFrench", L"f"}});
    failing->failAfterAdding = true;

    EXPECT_THROW(m_strings.Load(L"fr-FR"), LoaderFailure);

    EXPECT_EQ(L"de-DE", m_strings.GetCulture());
    // Comparing the whole table also catches a leftover OnlyFrench or a lost OnlyGerman, not just
    // a wrong K.
    const StringTable expected = {{L"K", L"german"}, {L"OnlyGerman", L"g"}};
    EXPECT_EQ(expected, m_strings.GetAllStrings());
}

TEST_F(MemStringResourcesTest, LoadWithoutLoaderThrowsWithLocation)
{
    m_strings.SetString(L"K", L"kept");
    try
    {
        m_strings.Load(L"de-DE");
        // FAIL returns from the test, so the checks after the try block run only once the expected
        // exception was caught.
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ("Cannot load string resources: No resource loader defined", error.what());
        // The error is caught by its standard type; the cast reaches the boost::exception part
        // beside it, which holds the place of the throw.
        const auto* located = dynamic_cast<const boost::exception*>(&error);
        ASSERT_NE(nullptr, located);
        EXPECT_NE(nullptr, boost::get_error_info<boost::throw_function>(*located));
    }
    EXPECT_EQ(L"kept", m_strings.GetString(L"K"));
    EXPECT_EQ(L"", m_strings.GetCulture());
}

// A null pointer is dropped when it is added, so Load finds an empty list and reports the missing
// loader instead of calling through null.
TEST_F(MemStringResourcesTest, NullLoaderIsIgnored)
{
    m_strings.AddLoader(nullptr);
    EXPECT_TRUE(m_strings.GetLoaders().empty());
    EXPECT_THROW(m_strings.Load(L"de-DE"), std::runtime_error);
}

TEST_F(MemStringResourcesTest, ClearLoadersKeepsTextsAndCulture)
{
    const auto loader = AddFakeLoader({{L"K", L"v"}});
    m_strings.Load(L"de-DE");
    ASSERT_EQ(1u, m_strings.GetLoaders().size());
    EXPECT_EQ(loader, m_strings.GetLoaders().front());

    m_strings.ClearLoaders();

    EXPECT_TRUE(m_strings.GetLoaders().empty());
    // Only the local pointer is left, so the table has given up its share of the loader.
    EXPECT_EQ(1, loader.use_count());
    EXPECT_EQ(L"v", m_strings.GetString(L"K"));
    EXPECT_EQ(L"de-DE", m_strings.GetCulture());
}

// The counterpart of ClearLoaders: the texts go, while the culture name and the loaders stay. A
// later Load of the same culture therefore cannot go by the name alone.
TEST_F(MemStringResourcesTest, ClearKeepsLoadersAndCulture)
{
    AddFakeLoader({{L"K", L"v"}});
    m_strings.Load(L"de-DE");

    m_strings.Clear();

    EXPECT_TRUE(m_strings.GetAllStrings().empty());
    EXPECT_EQ(L"de-DE", m_strings.GetCulture());
    EXPECT_EQ(1u, m_strings.GetLoaders().size());
}

TEST_F(MemStringResourcesTest, MissingKeyGivesEmptyTextAndSetStringAddsIt)
{
    EXPECT_EQ(L"", m_strings.GetString(L"Missing"));
    EXPECT_EQ(L"", m_strings.GetResString(L"Missing"));

    m_strings.SetString(L"Missing", L"now here");
    // Keys are compared with case, so this adds a second entry and leaves the first as it is.
    m_strings.SetString(L"missing", L"other key");

    EXPECT_EQ(L"now here", m_strings.GetString(L"Missing"));
    EXPECT_EQ(L"other key", m_strings.GetString(L"missing"));
    m_strings.SetString(L"Missing", L"replaced");
    EXPECT_EQ(L"replaced", m_strings.GetString(L"Missing"));
}

// The lookup the dialogs use must reach a derived table's GetString.
class DecoratingStrings : public MemStringResources
{
public:
    // The brackets mark a text that came through this override.
    std::wstring GetString(const std::wstring& key) const override
    {
        return L"[" + MemStringResources::GetString(key) + L"]";
    }
};

TEST(StringResourcesLookup, GetResStringGoesThroughGetStringAndStopsAtNul)
{
    DecoratingStrings strings;
    strings.SetString(L"Key", L"text");
    const jvtlib::IStringResources& table = strings;

    EXPECT_EQ(L"[text]", table.GetResString(L"Key"));
    // The length of 11 covers "Key", the NUL and "ignored" (3 + 1 + 7). Only the part before the
    // NUL is looked up, so the same entry is found.
    EXPECT_EQ(L"[text]", table.GetResString(CString(L"Key\0ignored", 11)));
}

// DE-de and de-DE count as one culture and the spelling added first is kept, so two sets of two
// names give three. The null loader in between takes no part.
TEST_F(MemStringResourcesTest, AllCulturesAreMergedIgnoringCase)
{
    AddFakeLoader({}, {L"de-DE", L"en-US"});
    m_strings.AddLoader(nullptr);
    AddFakeLoader({}, {L"DE-de", L"fr-FR"});

    const CultureSet cultures = m_strings.GetAllCultures();

    EXPECT_EQ((std::vector<std::wstring>{L"de-DE", L"en-US", L"fr-FR"}),
              std::vector<std::wstring>(cultures.begin(), cultures.end()));
}

TEST_F(MemStringResourcesTest, AllCulturesWithoutLoaderThrows)
{
    try
    {
        m_strings.GetAllCultures();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ("Cannot get available cultures: No resource loader defined", error.what());
    }
}

TEST(LessIcase, OrdersIgnoringCaseWithPrefixesFirst)
{
    const jvtlib::less_icase less;
    struct Case
    {
        const wchar_t* left;
        const wchar_t* right;
        bool expected;
    };
    // By character code "Banana" would come first, as B is 0x42 and a is 0x61; ignoring case turns
    // that round. Names that differ only in case give false both ways, which is how an ordered set
    // recognises equal keys.
    const Case cases[] = {
        {L"apple", L"Banana", true}, {L"Banana", L"apple", false}, {L"de-DE", L"DE-de", false},
        {L"DE-de", L"de-DE", false}, {L"de", L"DE-AT", true},     {L"DE-AT", L"de", false},
        {L"", L"a", true},           {L"", L"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << " < " << c.right);
        EXPECT_EQ(c.expected, less(c.left, c.right));
    }
}

} // namespace
