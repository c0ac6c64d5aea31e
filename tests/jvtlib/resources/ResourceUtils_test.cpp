/*
 * Checks how a resource is named, found, described and read as a stream. A location joins a
 * module, a type, a name and an optional language; the lookup takes it, falls back to a related
 * language where the exact one is not stored, and gives the data in place. Creating a stream from
 * a location that cannot be found throws an error carrying the system code and the described
 * location, while the plain lookup returns empty data and sets the last error. The tests read
 * resources of the test program itself.
 */
#include <jvtlib/resources/ResourceUtils.h>

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{
using jvtlib::ResourceId;
using jvtlib::ResourceLocation;

// A pair of number and text: a text that is not empty names the resource and the number is then
// ignored, otherwise the number names it.
const ResourceId kTestDataType{0, L"JVT_TEST_DATA"};
const ResourceId kTestDataName{1, L""};
const ResourceId kEmptyDataName{2, L""};
// The tests for missing names need the resource script to have no test data under this number.
const ResourceId kMissingName{99, L""};
const ResourceId kStringTableType{0, L"ZB_XML_STRING"};
const ResourceId kStringTableName{1, L""};
// As TestResources.rc writes it: the text and its explicit NUL.
const std::string kTestDataBytes("jvtlib test resource\0", 21);

// Asks the system for the path, since the expected descriptions depend on where the test program
// lies.
std::wstring ExecutablePath()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Reads straight from the stream buffer, so white space and NUL bytes are kept.
std::string ReadAll(std::istream& stream)
{
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST(ResourceId, TextWinsOverNumber)
{
    struct Case
    {
        ResourceId id;
        const wchar_t* expected;
    };
    // The number is written as an unsigned 32-bit value, so -1 becomes 2^32 - 1 = 4294967295.
    const Case cases[] = {
        {{0, L"ZB_XML_STRING"}, L"ZB_XML_STRING"},
        {{7, L"Named"}, L"Named"},
        {{1, L""}, L"#1"},
        {{-1, L""}, L"#4294967295"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.expected);
        EXPECT_EQ(c.expected, c.id.ToString());
    }
}

// The constructor replaces null by the real handle of the executable. A language that was not
// given stays unset, which is not the same as asking for language 0, the neutral one.
TEST(ResourceLocation, NullModuleIsTheRunningExecutable)
{
    const ResourceLocation location(nullptr, kStringTableType, kStringTableName);

    EXPECT_EQ(::GetModuleHandleW(nullptr), location.module);
    EXPECT_FALSE(location.language);
}

// The target starts with 1031, which is 0x0407. If assignment copied only a language that is
// present, the old one would stay and a later lookup would still ask for German.
TEST(ResourceLocation, AssignmentCopiesTheAbsenceOfALanguage)
{
    ResourceLocation location(nullptr, kTestDataType, kTestDataName, 1031);
    const ResourceLocation withoutLanguage(nullptr, kStringTableType, kStringTableName);

    location = withoutLanguage;

    EXPECT_FALSE(location.language);
    EXPECT_EQ(L"ZB_XML_STRING", location.type.ToString());
}

TEST(DescribeResourceLocation, JoinsPathTypeNameAndLanguage)
{
    const std::wstring exe = ExecutablePath();
    struct Case
    {
        ResourceLocation location;
        wchar_t separator;
        std::wstring expected;
    };
    // An unset language leaves out the whole lcid part. The separator stands only between the
    // parts: with | the executable's path keeps its own backslashes.
    const Case cases[] = {
        {ResourceLocation(nullptr, kStringTableType, kStringTableName, 1031), L'\\',
         exe + L"\\resType:ZB_XML_STRING\\resID:#1\\lcid:1031"},
        {ResourceLocation(nullptr, kStringTableType, kStringTableName), L'\\',
         exe + L"\\resType:ZB_XML_STRING\\resID:#1"},
        {ResourceLocation(nullptr, ResourceId{10, L""}, ResourceId{0, L"ZBL_ID"}, 1033), L'|',
         exe + L"|resType:#10|resID:ZBL_ID|lcid:1033"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.expected);
        EXPECT_EQ(c.expected, jvtlib::DescribeResourceLocation(c.location, c.separator));
    }
}

TEST(CreateStreamFromResource, ReadsTheResourceBytes)
{
    const auto stream =
        jvtlib::CreateStreamFromResource(ResourceLocation(nullptr, kTestDataType, kTestDataName), 0);

    // Compares 21 bytes, 20 characters and the final NUL, so a stream that ended at the NUL would
    // fail here.
    EXPECT_EQ(kTestDataBytes, ReadAll(*stream));
}

TEST(CreateStreamFromResource, SeeksWithinTheResource)
{
    const auto stream =
        jvtlib::CreateStreamFromResource(ResourceLocation(nullptr, kTestDataType, kTestDataName), 0);

    // Bytes 0 to 6 are "jvtlib" and the space, so the next four are "test".
    stream->seekg(7);
    std::string word(4, '\0');
    stream->read(&word[0], 4);

    EXPECT_EQ("test", word);
}

// A resource of size 0 exists and still gives a stream; it must not be confused with a missing
// one, which throws.
TEST(CreateStreamFromResource, EmptyResourceIsAtItsEndAtOnce)
{
    const auto stream =
        jvtlib::CreateStreamFromResource(ResourceLocation(nullptr, kTestDataType, kEmptyDataName), 0);

    EXPECT_EQ(std::char_traits<char>::eof(), stream->peek());
}

TEST(CreateStreamFromResource, ExceptionMaskAppliesToLaterReads)
{
    const ResourceLocation location(nullptr, kTestDataType, kTestDataName);
    // Larger than the 21 bytes of the resource, so a read of the full buffer falls short and sets
    // failbit.
    char buffer[64];

    const auto quiet = jvtlib::CreateStreamFromResource(location, 0);
    quiet->read(buffer, sizeof(buffer));
    EXPECT_TRUE(quiet->fail());

    // Creating the stream with this mask does not throw by itself; the same short read as above
    // now does.
    const auto throwing = jvtlib::CreateStreamFromResource(location, std::ios_base::failbit);
    EXPECT_EQ(std::ios_base::failbit, throwing->exceptions());
    EXPECT_THROW(throwing->read(buffer, sizeof(buffer)), std::ios_base::failure);
}

TEST(CreateStreamFromResource, MissingResourceThrowsWithLocation)
{
    struct Case
    {
        const char* name;
        ResourceLocation location;
        DWORD expectedError;
    };
    // The code tells which level of the lookup failed: type, name or language. A missing name is
    // reported as such even when a language was asked for, and the language error needs a type and
    // name that exist.
    const Case cases[] = {
        {"missing name", ResourceLocation(nullptr, kTestDataType, kMissingName), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"missing type", ResourceLocation(nullptr, ResourceId{0, L"JVT_NO_SUCH_TYPE"}, kTestDataName),
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"missing name with a language", ResourceLocation(nullptr, kTestDataType, kMissingName, 1033),
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"missing language", ResourceLocation(nullptr, kStringTableType, kStringTableName, 0x0412),
         ERROR_RESOURCE_LANG_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            jvtlib::CreateStreamFromResource(c.location, 0);
            // Records the failure and goes on with the next case, where FAIL would leave the test.
            ADD_FAILURE() << "no exception";
        }
        catch (const jvtlib::AppResourceError& error)
        {
            const std::error_code expectedCode(static_cast<int>(c.expectedError), std::system_category());
            EXPECT_EQ(expectedCode, error.code());
            EXPECT_EQ(0u, std::string(error.what()).find("Failed to load resource")) << error.what();

            // The code is attached as error info too, and must agree with the one the exception
            // itself holds.
            const std::error_code* attachedCode = boost::get_error_info<jvtlib::tag_errinfo_code>(error);
            ASSERT_NE(nullptr, attachedCode);
            EXPECT_EQ(expectedCode, *attachedCode);

            const boost::filesystem::path* path = boost::get_error_info<jvtlib::tag_errinfo_path>(error);
            ASSERT_NE(nullptr, path);
            // The attached path is the same text as the description with a backslash as separator,
            // so one function decides how a location is shown.
            EXPECT_EQ(jvtlib::DescribeResourceLocation(c.location, L'\\'), path->wstring());

            // The stored value is itself a pointer to the file name, hence the two levels. Only
            // part of the name is compared, as the compiler may give a full path.
            const char* const* file = boost::get_error_info<boost::throw_file>(error);
            ASSERT_NE(nullptr, file);
            EXPECT_NE(std::string::npos, std::string(*file).find("ResourceUtils"));
        }
    }
}

// The one error can be caught as any of these three types, so a handler for stream or system
// errors also receives a missing resource.
TEST(CreateStreamFromResource, ResourceErrorIsAFileException)
{
    const ResourceLocation missing(nullptr, kTestDataType, kMissingName);
    EXPECT_THROW(jvtlib::CreateStreamFromResource(missing, 0), jvtlib::FileException);
    EXPECT_THROW(jvtlib::CreateStreamFromResource(missing, 0), std::ios_base::failure);
    EXPECT_THROW(jvtlib::CreateStreamFromResource(missing, 0), std::system_error);
}

// The string tables of TestResources.rc: neutral, 0x0007, 0x0409, 0x0C0C, 0x0411.
TEST(LoadResourceData, ChoosesTheStoredLanguage)
{
    struct Case
    {
        WORD requested;
        WORD expectedStored;
    };
    // The low 10 bits of an id are the primary language. 0x0C07 gives 0x07, which is stored as
    // 0x0007. 0x0809 gives 0x09, and as 0x0009 is not stored, the first table with that primary
    // language, 0x0409, is taken.
    const Case cases[] = {
        {0x0409, 0x0409}, // exact
        {0x0007, 0x0007},
        {0x0407, 0x0007}, // de-DE: neutral German
        {0x0C07, 0x0007}, // de-AT
        {0x0809, 0x0409}, // en-GB: no neutral English, the first English one
        {0x040C, 0x0C0C}, // fr-FR: the only French one
        {0x0000, 0x0000},
    };
    const HMODULE module = ::GetModuleHandleW(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "language " << c.requested);
        // Asks directly for the language that should win. The data stays in place inside the
        // module, so equal addresses mean the same table.
        const jvtlib::ResourceData expected = jvtlib::LockResourceData(
            module, kStringTableType.AsResourceArgument(), kStringTableName.AsResourceArgument(), c.expectedStored);
        // Without this check two failed lookups would pass as equal, null against null.
        ASSERT_NE(nullptr, expected.data);

        const jvtlib::ResourceData chosen =
            jvtlib::LoadResourceData(ResourceLocation(nullptr, kStringTableType, kStringTableName, c.requested));

        EXPECT_EQ(expected.data, chosen.data);
        EXPECT_EQ(expected.size, chosen.size);
    }
}

TEST(LoadResourceData, NoFittingLanguageGivesNothing)
{
    ::SetLastError(ERROR_SUCCESS);
    // The last error was reset just before, so the code read afterwards belongs to this call.
    // Korean has no table and the neutral one is not used instead; the lookup reports this without
    // throwing, whereas CreateStreamFromResource throws for the same location.
    const jvtlib::ResourceData data =
        jvtlib::LoadResourceData(ResourceLocation(nullptr, kStringTableType, kStringTableName, 0x0412));

    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND), ::GetLastError());
    EXPECT_EQ(nullptr, data.handle);
    EXPECT_EQ(nullptr, data.data);
    EXPECT_EQ(0u, data.size);
}

TEST(LoadResourceData, WithoutLanguageThePlatformChooses)
{
    // A neutral-language entry wins the platform's choice on Windows and on Wine.
    const HMODULE module = ::GetModuleHandleW(nullptr);
    const jvtlib::ResourceData neutral = jvtlib::LockResourceData(
        module, kStringTableType.AsResourceArgument(), kStringTableName.AsResourceArgument(), 0x0000);

    // No language is given, so the system chooses instead of the search by primary language tested
    // above.
    const jvtlib::ResourceData chosen =
        jvtlib::LoadResourceData(ResourceLocation(nullptr, kStringTableType, kStringTableName));

    EXPECT_EQ(neutral.data, chosen.data);
}

} // namespace
