/*
 * Checks reading string tables from XML text and from the resources built into the test program.
 * The stream function adds entries to the caller's table; malformed XML comes out as the parser's
 * own exception, while well-formed XML without the expected root or Id gives a std::system_error
 * of the ptree category. The resource loader turns a culture name into a language id, picks the
 * fitting table and adds its texts in the same way. One test puts that loader into the in-memory
 * table to see that a failed change of culture keeps the old texts.
 */
#include <jvtlib/localization/MemStringResources.h>
#include <jvtlib/localization/XmlStringResourcesLoader.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/make_shared.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace
{
using jvtlib::StringTable;

// A String element without an Id gives this value, a missing root the next one. Both are written
// as numbers, so the tests fail if the category's values change.
constexpr int kBadPath = 2;
constexpr int kBadData = 3;
const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Starts from an empty table, so the result holds nothing but what the document gave. The empty
// default name lets the tests read the strings under the root without naming it.
StringTable Parse(const std::string& xml, const std::wstring& rootName = std::wstring())
{
    StringTable table;
    std::istringstream stream(xml);
    jvtlib::LoadXmlStringResources(&table, stream, rootName);
    return table;
}

// The declaration has to be the very first thing in a document, so the body goes in between. The
// line breaks put white space beside the elements, which must not turn into entries.
std::string InRoot(const std::string& body)
{
    return "<?xml version='1.0' encoding='UTF-8'?>\n<Strings>\n" + body + "\n</Strings>\n";
}

// The ptree error of parsing the document; fails the test when there is none.
std::system_error ParseError(const std::string& xml, const std::wstring& rootName, StringTable* table)
{
    std::istringstream stream(xml);
    try
    {
        // Fills the caller's table directly, so a test can see what was added before the error.
        jvtlib::LoadXmlStringResources(table, stream, rootName);
    }
    catch (const std::system_error& error)
    {
        // Copied as a plain std::system_error: the code and the message of that base are kept,
        // anything a derived type adds is lost.
        return error;
    }
    // ADD_FAILURE records the failure and goes on; FAIL contains a bare return and would not
    // compile in a function that returns a value.
    ADD_FAILURE() << "no std::system_error";
    return std::system_error(std::error_code());
}

TEST(LoadXmlStringResources, AppliesTheTextRules)
{
    struct Case
    {
        const char* name;
        const char* element;
        std::wstring expected;
    };
    // Backslashes are doubled in C++, so the fourth case is two backslashes and an n in the XML.
    // Replacing \n first makes the last two characters a line feed and leaves one backslash;
    // replacing the double backslash first would have left \n, and then a line feed alone. Line
    // breaks and runs of spaces in the file shrink to one space and are cut at both ends, but a
    // line feed written as an escape stays.
    const Case cases[] = {
        {"entities", "<String Id='K'>&amp;Yes &lt;&#x41;&gt;</String>", L"&Yes <A>"},
        {"line feed escape", "<String Id='K'>a\\nb</String>", L"a\nb"},
        {"tab escape", "<String Id='K'>a\\tb</String>", L"a\tb"},
        {"backslash before n is replaced after \\n", "<String Id='K'>\\\\n</String>", L"\\\n"},
        {"four backslashes become two", "<String Id='K'>\\\\\\\\</String>", L"\\\\"},
        {"wrapped over lines", "<String Id='K'>\n    first line\n    second   line\n  </String>",
         L"first line second line"},
        {"non-ASCII text", "<String Id='K'>Gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD</String>", L"Gr\u00FC\u00DF \u4E2D"},
        {"empty element", "<String Id='K'></String>", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const StringTable table = Parse(InRoot(c.element));
        // An empty element must still create an entry, so its presence is checked apart from its
        // text.
        ASSERT_EQ(1u, table.count(L"K"));
        EXPECT_EQ(c.expected, table.at(L"K"));
    }
}

// An entry needs the exact name String and the root as its direct parent, so Other, the element
// inside Group and the lower-case one leave nothing. The second A replaces the first, while a is a
// key of its own.
TEST(LoadXmlStringResources, ReadsOnlyStringElementsDirectlyUnderTheRoot)
{
    const StringTable table = Parse(InRoot("<!-- a comment -->\n"
                                           "<String Id='A'>one</String>\n"
                                           "<Other Id='B'>ignored</Other>\n"
                                           "<Group><String Id='C'>nested</String></Group>\n"
                                           "<string Id='D'>wrong case</string>\n"
                                           "<String Id='A'>later wins</String>\n"
                                           "<String Id='a'>keys are case-sensitive</String>"));

    const StringTable expected = {{L"A", L"later wins"}, {L"a", L"keys are case-sensitive"}};
    EXPECT_EQ(expected, table);
}

// The function merges and does not clear: an id in the document replaces the old text, and a key
// it does not mention stays.
TEST(LoadXmlStringResources, OverwritesEntriesAlreadyInTheTable)
{
    StringTable table = {{L"A", L"old"}, {L"Kept", L"kept"}};
    std::istringstream stream(InRoot("<String Id='A'>new</String>"));

    jvtlib::LoadXmlStringResources(&table, stream, std::wstring());

    const StringTable expected = {{L"A", L"new"}, {L"Kept", L"kept"}};
    EXPECT_EQ(expected, table);
}

TEST(LoadXmlStringResources, SkipsByteOrderMarkDeclarationAndProcessingInstructions)
{
    // The mark has to be at the very start of the stream, before the declaration. Neither it nor
    // the stylesheet instruction may be taken for the root.
    const StringTable table = Parse(std::string(kUtf8Bom) +
                                    "<?xml version='1.0' encoding='UTF-8'?>\n"
                                    "<?xml-stylesheet type=\"text/xsl\" href=\"strings.xsl\"?>\n"
                                    "<Strings><String Id='OK'>OK</String></Strings>");

    EXPECT_EQ((StringTable{{L"OK", L"OK"}}), table);
}

// A root that exists but has no String elements is no error, unlike a root that cannot be found.
TEST(LoadXmlStringResources, RootWithoutStringsGivesNothing)
{
    EXPECT_TRUE(Parse(InRoot("<Other/>")).empty());
    EXPECT_TRUE(Parse("<Strings/>").empty());
}

// The dot separates levels, so Top.Inner goes from Top to its child Inner. Again only direct
// children count: Top gives Outer but not the string one level deeper.
TEST(LoadXmlStringResources, NamedRootIsADottedPath)
{
    const std::string xml = "<Top>"
                            "<String Id='Outer'>top</String>"
                            "<Inner><String Id='Inner'>inner</String></Inner>"
                            "</Top>";

    EXPECT_EQ((StringTable{{L"Outer", L"top"}}), Parse(xml, L"Top"));
    EXPECT_EQ((StringTable{{L"Inner", L"inner"}}), Parse(xml, L"Top.Inner"));
}

// The message quotes the name that was looked for, which is empty when the caller gave none.
TEST(LoadXmlStringResources, MissingRootIsBadData)
{
    struct Case
    {
        const char* name;
        std::string xml;
        std::wstring rootName;
        const char* expectedStart;
    };
    const Case cases[] = {
        {"no element at all", "<?xml version='1.0'?>\n<!-- nothing -->", L"",
         "XML error (root element '' not found)"},
        {"named root absent", InRoot(""), L"Missing", "XML error (root element 'Missing' not found)"},
        // Each character of the name is cut to its low 8 bits: U+0141 becomes 'A'.
        {"name cut to 8 bits", InRoot(""), L"R\u0141", "XML error (root element 'RA' not found)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StringTable table;
        const std::system_error error = ParseError(c.xml, c.rootName, &table);
        // An error category is identified by its address, so both sides must refer to the one
        // object.
        EXPECT_EQ(&jvtlib::GetPtreeErrorCategory(), &error.code().category());
        EXPECT_EQ(kBadData, error.code().value());
        // Only the start is compared, because std::system_error may add the text of the code after
        // the message.
        EXPECT_EQ(0u, std::string(error.what()).find(c.expectedStart)) << error.what();
    }
}

// Entries are stored one by one: Before is already in the table when the element without an Id
// throws, and After is never reached. A direct caller thus keeps a partly filled table, whereas
// MemStringResources holds on to its former texts when a load fails.
TEST(LoadXmlStringResources, MissingIdIsBadPathAndKeepsEarlierEntries)
{
    StringTable table;
    const std::system_error error = ParseError(
        InRoot("<String Id='Before'>b</String><String>no id</String><String Id='After'>a</String>"), L"", &table);

    EXPECT_EQ(&jvtlib::GetPtreeErrorCategory(), &error.code().category());
    EXPECT_EQ(kBadPath, error.code().value());
    const std::string message = error.what();
    EXPECT_EQ(0u, message.find("XML error: No such node (<xmlattr>.Id)")) << message;
    EXPECT_EQ((StringTable{{L"Before", L"b"}}), table);
}

TEST(LoadXmlStringResources, MalformedXmlPassesTheParserError)
{
    // A wrong end tag, text without any element, and an attribute value without quotes: these fail
    // in the parser, before a root is looked for.
    const char* const documents[] = {
        "<Strings><String Id='A'>x</Strings>",
        "not xml at all",
        "<Strings><String Id=A>x</String></Strings>",
    };
    for (const char* xml : documents)
    {
        SCOPED_TRACE(xml);
        StringTable table;
        std::istringstream stream(xml);
        EXPECT_THROW(jvtlib::LoadXmlStringResources(&table, stream, std::wstring()),
                     boost::property_tree::xml_parser_error);
    }
}

TEST(PtreeErrorCategory, NamesMessagesAndEquivalents)
{
    const std::error_category& category = jvtlib::GetPtreeErrorCategory();
    EXPECT_STREQ("jvtlib.ptree_error", category.name());
    EXPECT_EQ("bad path", category.message(kBadPath));
    EXPECT_EQ("bad data", category.message(kBadData));
    // 7 is a value the category does not know; it gets a general text and, as checked below, no
    // standard equivalent.
    EXPECT_EQ("generic error", category.message(7));

    // Comparing a code with a condition asks the categories of both sides. The generic category
    // knows nothing of this one, so a true result comes from the ptree category's own rule: bad
    // path matches bad_address, and bad data matches bad_message.
    EXPECT_TRUE(std::make_error_code(std::errc::bad_address) == std::error_condition(kBadPath, category));
    EXPECT_TRUE(std::make_error_code(std::errc::bad_message) == std::error_condition(kBadData, category));
    EXPECT_FALSE(std::make_error_code(std::errc::bad_message) == std::error_condition(kBadPath, category));
    EXPECT_FALSE(std::make_error_code(std::errc::bad_address) == std::error_condition(7, category));
}

// A language id is the sublanguage shifted by 10 bits plus the primary language: fr-CA is 3 *
// 0x400 + 0x0C = 0x0C0C. The bare "de" gives 0x0407 as well, not the neutral 0x0007.
TEST(Rfc1766ToLcid, GivesTheLanguageOfCultureNames)
{
    struct Case
    {
        const wchar_t* name;
        LCID expected;
    };
    // Wine's mlang knows "de" but not "de-DE"; both must work.
    const Case cases[] = {
        {L"de-DE", 0x0407}, {L"de", 0x0407}, {L"en-US", 0x0409}, {L"zh-TW", 0x0404}, {L"fr-CA", 0x0C0C},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name);
        LCID lcid = 0;
        EXPECT_EQ(S_OK, jvtlib::Rfc1766ToLcid(&lcid, c.name));
        EXPECT_EQ(c.expected, lcid);
    }
}

// A failed call leaves the output as it was. Starting from a value other than 0 also shows a
// failure that writes zero.
TEST(Rfc1766ToLcid, UnknownNameWritesNothing)
{
    const LCID untouched = 0xDEADBEEF;
    for (const wchar_t* name : {L"xx-YY", L""})
    {
        SCOPED_TRACE(testing::Message() << name);
        LCID lcid = untouched;
        EXPECT_NE(S_OK, jvtlib::Rfc1766ToLcid(&lcid, name));
        EXPECT_EQ(untouched, lcid);
    }
}

// The test program carries ZB_XML_STRING #1 tables for neutral, German (neutral sublanguage),
// en-US, fr-CA and a malformed ja-JP one (TestResources.rc).
TEST(XmlAppStringResourceLoader, ReadsTheTableOfTheCulture)
{
    struct Case
    {
        const wchar_t* culture;
        const wchar_t* expectedTable;
    };
    // Culture names become language ids first: de-AT is 0x0C07, and its primary language 0x07
    // leads to the table stored as neutral German.
    const Case cases[] = {
        {L"", L"neutral"},
        {L"en-US", L"en-US"},
        {L"de-DE", L"de"},    // only the neutral German table exists
        {L"de-AT", L"de"},
        {L"fr-FR", L"fr-CA"}, // the one table of the primary language
        {L"xx-YY", L"neutral"}, // no language id: Windows chooses
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "culture " << c.culture);
        jvtlib::XmlAppStringResourceLoader loader;
        StringTable table;
        loader.Load(&table, c.culture);
        // The Language entry of a table names the table itself, so its text tells which one was
        // picked. If the key were missing, the operator would add an empty text and the comparison
        // would fail.
        EXPECT_EQ(c.expectedTable, table[L"Language"]);
    }
}

// The loader adds to the caller's table like the stream function: Language is replaced, Greeting
// is new and Kept stays.
TEST(XmlAppStringResourceLoader, AddsToTheGivenTable)
{
    jvtlib::XmlAppStringResourceLoader loader;
    StringTable table = {{L"Language", L"old"}, {L"Kept", L"kept"}};

    loader.Load(&table, L"de-DE");

    EXPECT_EQ(L"de", table[L"Language"]);
    EXPECT_EQ(L"Gr\u00FC\u00DF Gott", table[L"Greeting"]);
    EXPECT_EQ(L"kept", table[L"Kept"]);
}

// ko-KR has a language id, 0x0412 or 1042, but no Korean table exists. The neutral table does not
// step in here, unlike for xx-YY, which has no id to search for.
TEST(XmlAppStringResourceLoader, MissingLanguageIsAResourceError)
{
    jvtlib::XmlAppStringResourceLoader loader;
    StringTable table;
    try
    {
        loader.Load(&table, L"ko-KR");
        FAIL() << "no exception";
    }
    catch (const jvtlib::AppResourceError& error)
    {
        EXPECT_EQ(std::error_code(ERROR_RESOURCE_LANG_NOT_FOUND, std::system_category()), error.code());
        const boost::filesystem::path* location = boost::get_error_info<jvtlib::tag_errinfo_path>(error);
        ASSERT_NE(nullptr, location);
        const std::wstring text = location->wstring();
        const std::wstring expectedEnd = L"\\resType:ZB_XML_STRING\\resID:#1\\lcid:1042";
        // The path begins with the place of the test program, so only its end is compared. The
        // size is checked first because the subtraction below is unsigned: a shorter text would
        // wrap to a huge position and substr would throw.
        ASSERT_GE(text.size(), expectedEnd.size());
        EXPECT_EQ(expectedEnd, text.substr(text.size() - expectedEnd.size()));
    }
    // The lookup fails before there is anything to parse, so no entry was added.
    EXPECT_TRUE(table.empty());
}

// The Japanese table exists, so the lookup succeeds and the failure comes from parsing its
// content.
TEST(XmlAppStringResourceLoader, MalformedTablePassesTheParserError)
{
    jvtlib::XmlAppStringResourceLoader loader;
    StringTable table;
    EXPECT_THROW(loader.Load(&table, L"ja-JP"), boost::property_tree::xml_parser_error);
}

// The loader throws rather than returning an empty set, which a caller could take for a program
// without any cultures.
TEST(XmlAppStringResourceLoader, CannotListCultures)
{
    const jvtlib::XmlAppStringResourceLoader loader;
    try
    {
        loader.GetAllCultures();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ("Cannot get available cultures: Function not implemented yet", error.what());
    }
}

// The two failures come from different steps: ja-JP is found but cannot be parsed, ko-KR is not
// found. After both, the culture name and the texts still belong together.
TEST(XmlAppStringResourceLoader, FailedCultureChangeKeepsTheLoadedTexts)
{
    jvtlib::MemStringResources strings;
    strings.AddLoader(boost::make_shared<jvtlib::XmlAppStringResourceLoader>());
    strings.Load(L"de-DE");

    EXPECT_THROW(strings.Load(L"ja-JP"), boost::property_tree::xml_parser_error);
    EXPECT_THROW(strings.Load(L"ko-KR"), jvtlib::AppResourceError);

    EXPECT_EQ(L"de-DE", strings.GetCulture());
    EXPECT_EQ(L"de", strings.GetString(L"Language"));
}

TEST(XmlAppStringResourceLoader, DefaultLocationIsTheLaunchersTable)
{
    EXPECT_EQ(L"ZB_XML_STRING", jvtlib::DefaultXmlStringResourceType.ToString());
    // A resource without a text name is shown as # and its number, so this is the resource with id
    // 1.
    EXPECT_EQ(L"#1", jvtlib::DefaultXmlStringResourceName.ToString());
}

} // namespace
