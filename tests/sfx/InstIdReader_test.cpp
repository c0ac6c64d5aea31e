/*
 * Checks how identifier properties are read from their three carriers: resources of an executable,
 * a text block appended to it, and the property table of an MSI package. The fixture's Read calls
 * ReadInstIdProperties with fresh outputs, and the tests compare the result code, the map and the
 * carrier reported as used. The running test program serves as the executable with resources, and
 * changed copies are written to a temporary folder. The parsing, decoding, byte search and
 * exception mapping are also tested directly, without files.
 */
#include "InstIdReader.h"

#include "RunTestSupport.h"
#include "support/MsiTestPackages.h"

#include <jvtlib/io/FileException.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/msi/MsiException.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace
{
using sfx_test::ReadAll;
using sfx_test::TempFolder;
using sfx_test::WriteAll;

constexpr HRESULT kInvalidData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
constexpr HRESULT kNotPe = HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
// 64 KiB, the range at the end of a file that is searched for the block.
constexpr std::size_t kWindowBytes = 0x10000;

// The raw UTF-16 bytes without a terminator: "a=1" gives 6 bytes.
std::string Utf16(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The block as a distributor appends it: UTF-16LE between the two markers.
std::string DataBlock(const std::wstring& text)
{
    return Utf16(L"##DATA##" + text + L"##ENDDATA##");
}

std::wstring OwnPath()
{
    return jvtlib::GetModulePath(nullptr);
}

class InstIdReaderTest : public testing::Test
{
protected:
    // A copy of a file with the given bytes after it.
    std::wstring CopyWith(const std::wstring& source, const std::string& tail, const wchar_t* name)
    {
        const std::wstring path = m_folder / name;
        WriteAll(path, ReadAll(source) + tail);
        return path;
    }

    HRESULT Read(const std::wstring& path, InstIdSource source = InstIdSource::Auto, std::uint32_t flags = 0)
    {
        m_properties.clear();
        // A value put in beforehand, so that m_used shows whether the call itself set it.
        m_used = static_cast<InstIdSource>(99);
        return ReadInstIdProperties(path.c_str(), m_properties, source, &m_used, flags);
    }

    TempFolder m_folder;
    InstIdPropertyMap m_properties;
    InstIdSource m_used = InstIdSource::Auto;
};

// The test program carries the launcher's zero-filled identifier resources and two filled
// ones of its own (tests/sfx/SfxTestResources.rc).
TEST_F(InstIdReaderTest, ResourcesGiveTheTextUpToTheFirstZeroByte)
{
    ASSERT_EQ(S_OK, Read(OwnPath()));
    EXPECT_EQ(InstIdSource::Resources, m_used);
    // Zero-filled resources count as present with an empty value, until kInstIdDropEmptyValues
    // leaves them out.
    const InstIdPropertyMap all = {{L"ZBLID", L""},     {L"ZBLID2", L""},          {L"ZBL_LOWER", L"lower"},
                                   {L"ZBL_TEST", L"Grüße"}, {L"ZB_HARBENDOX_PHASH", L""}};
    EXPECT_EQ(all, m_properties);

    ASSERT_EQ(S_OK, Read(OwnPath(), InstIdSource::Auto, kInstIdDropEmptyValues));
    EXPECT_EQ((InstIdPropertyMap{{L"ZBL_LOWER", L"lower"}, {L"ZBL_TEST", L"Grüße"}}), m_properties);
}

TEST_F(InstIdReaderTest, NamesMustBeginWithTheUpperCasePrefix)
{
    std::string image = ReadAll(OwnPath());
    const std::string upper = Utf16(L"ZBL_LOWER");
    // The resource section comes last; the name there is counted, not terminated.
    const std::size_t at = image.rfind(upper);
    ASSERT_NE(std::string::npos, at);
    // The two bytes before a resource name hold its length, here 9 characters. This tells it from
    // the same text used as a literal in the program. The explicit size of 2 is needed because the
    // second byte is zero.
    ASSERT_EQ(std::string("\x09\x00", 2), image.substr(at - 2, 2)) << "not the resource's name";
    // The new name has the same length, so every offset in the image stays valid.
    image.replace(at, upper.size(), Utf16(L"zbl_lower"));
    const std::wstring path = m_folder / L"lower.exe";
    WriteAll(path, image);

    std::vector<CString> names;
    ASSERT_EQ(S_OK, EnumInstIdResourceNames(path.c_str(), names));
    EXPECT_EQ((std::vector<CString>{L"ZBLID", L"ZBLID2", L"ZBL_TEST", L"ZB_HARBENDOX_PHASH"}), names);
}

TEST_F(InstIdReaderTest, RcDataFromPeReadsOneResourceAsData)
{
    CStringA bytes;
    DWORD size = 0;
    ASSERT_EQ(S_OK, ReadRcDataFromPe(OwnPath().c_str(), L"_ZBL_VERIFY", &bytes, &size));
    EXPECT_EQ(8u, size);
    EXPECT_EQ(std::string(8, '\0'), bytes);
    EXPECT_EQ(S_OK, ReadRcDataFromPe(OwnPath().c_str(), MAKEINTRESOURCEW(300), &bytes, &size));
    // Length 7 takes in the terminating zero: the resource comes back byte for byte, not cut at
    // the first zero as the property values are.
    EXPECT_EQ(std::string("number", 7), bytes);

    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND),
              ReadRcDataFromPe(OwnPath().c_str(), L"ZBL_NONE", &bytes, &size));
    // The outputs are reset on failure and do not keep the data of the call before.
    EXPECT_EQ(0u, size);
    EXPECT_TRUE(bytes.empty());
    const std::wstring text = m_folder / L"text.exe";
    WriteAll(text, "not an executable");
    EXPECT_EQ(kNotPe, ReadRcDataFromPe(text.c_str(), L"_ZBL_VERIFY", nullptr, nullptr));
}

// An executable without resources, the block in its last 64 KiB.
TEST_F(InstIdReaderTest, ExecutableWithoutIdentifierResourcesGivesItsDataBlock)
{
    // The padding fills the window, so the block is found by its own place near the end; the bytes
    // after it do no harm.
    const std::wstring path =
        CopyWith(L"" JVT_TEST_PLAIN_EXE, std::string(kWindowBytes, 'p') + DataBlock(L"a=1&b=%41%42") + "tail", L"block.exe");
    ASSERT_EQ(S_OK, Read(path));
    EXPECT_EQ(InstIdSource::DataBlock, m_used);
    EXPECT_EQ((InstIdPropertyMap{{L"a", L"1"}, {L"b", L"AB"}}), m_properties);
}

TEST_F(InstIdReaderTest, DataBlockFailures)
{
    const std::string padding(kWindowBytes, 'p');
    struct Case
    {
        const char* name;
        std::string tail;
        HRESULT expected;
    };
    // In the first case 65536 bytes follow the block, which pushes its start marker out of the
    // window. In the last, "%4" lacks its second digit.
    const Case cases[] = {
        {"start marker too early", DataBlock(L"a=1") + padding, kInstIdNotFound},
        {"no end marker", padding + Utf16(L"##DATA##a=1"), kInvalidData},
        {"invalid escape", padding + DataBlock(L"x=%4"), kInvalidData},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const std::wstring path = CopyWith(L"" JVT_TEST_PLAIN_EXE, testCase.tail, L"failing.exe");
        EXPECT_EQ(testCase.expected, Read(path, InstIdSource::DataBlock));
        // The carrier is reported even when reading it fails.
        EXPECT_EQ(InstIdSource::DataBlock, m_used);
    }

    const std::wstring shortFile = m_folder / L"short.bin";
    WriteAll(shortFile, DataBlock(L"a=1"));
    // The block alone has 22 characters, 44 bytes, so going back 64 KiB from the end would lead
    // before the start of the file.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK), Read(shortFile, InstIdSource::DataBlock));
    // Automatic mode never looks for a block in a file that is not an executable.
    WriteAll(shortFile, padding + DataBlock(L"a=1"));
    EXPECT_EQ(kNotPe, Read(shortFile));
    EXPECT_EQ(InstIdSource::Resources, m_used);
}

TEST(InstIdData, PartsSplitAtAmpersandAndFirstEquals)
{
    struct Case
    {
        const wchar_t* text;
        InstIdPropertyMap expected;
    };
    // Splitting comes before decoding, so "%26" and "%3d" become "&" and "=" within a name without
    // dividing anything. An empty part between two "&" gives an empty name, a trailing "&" gives
    // nothing, and the later of two equal names wins. "+" stays a plus, and "%C4" is the character
    // U+00C4, not a UTF-8 byte.
    const Case cases[] = {
        {L"", {}},
        {L"a=1&b", {{L"a", L"1"}, {L"b", L""}}},
        {L"a=1&&b=2", {{L"", L""}, {L"a", L"1"}, {L"b", L"2"}}},
        {L"a=1&a=2&", {{L"a", L"2"}}},
        {L"k=x=y", {{L"k", L"x=y"}}},
        {L"%26%3d%25=%2B+", {{L"&=%", L"++"}}},
        {L"u=%C4%e4", {{L"u", L"\u00C4\u00E4"}}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << testCase.text);
        // The old entry has to vanish: parsing replaces the map and does not add to it.
        InstIdPropertyMap properties = {{L"old", L"entry"}};
        EXPECT_TRUE(ParseInstIdData(properties, testCase.text));
        EXPECT_EQ(testCase.expected, properties);
    }
}

// Malformed pairs decode as the C library's "%x" reads them; only a blank pair is invalid.
TEST(InstIdData, PercentEscapes)
{
    struct Case
    {
        const wchar_t* text;
        bool valid;
        std::wstring decoded;
    };
    // "%zz" has no hex digit and gives 0, "% 7" skips the blank, "%4g" stops at the g, and "%-1"
    // wraps round and is cut to 0xFFFF. An escape with fewer than two characters left is invalid.
    const Case cases[] = {
        {L"%41%42", true, L"AB"},      {L"%zz", true, std::wstring(1, L'\0')},
        {L"% 7", true, L"\x07"},       {L"%-1", true, L"\xFFFF"},
        {L"%4g", true, L"\x04"},       {L"%4", false, L""},
        {L"%", false, L""},            {L"a%  ", false, L""},
        {L"100%", false, L""},         {L"no escapes", true, L"no escapes"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << testCase.text);
        CString decoded = L"old";
        EXPECT_EQ(testCase.valid, PercentDecode(decoded, testCase.text));
        // After a failure the content of the output is left open.
        if (testCase.valid)
        {
            EXPECT_EQ(testCase.decoded, decoded);
        }
    }
}

// msiinfo, a reader apart from msi.dll, gives the expected values.
TEST_F(InstIdReaderTest, PackagesGiveTheWantedProperties)
{
    const auto ids = jvtlib_test::MsiinfoPropertyTable(L"ids");
    ASSERT_EQ(S_OK, Read(jvtlib_test::MsiTestPackage(L"ids")));
    EXPECT_EQ(InstIdSource::MsiProperties, m_used);
    EXPECT_EQ((InstIdPropertyMap{{L"ZB_HARBENDOX_PHASH", ids.at(L"ZB_HARBENDOX_PHASH")},
                                 {L"ZB_ZBLID", ids.at(L"ZB_ZBLID")},
                                 {L"ZB_ZBLID2", L""}}),
              m_properties);
    ASSERT_EQ(S_OK, Read(jvtlib_test::MsiTestPackage(L"ids"), InstIdSource::Auto, kInstIdDropEmptyValues));
    EXPECT_EQ(2u, m_properties.size());

    ASSERT_EQ(S_OK, Read(jvtlib_test::MsiTestPackage(L"listed")));
    EXPECT_EQ((InstIdPropertyMap{{L"A", L"alpha"}, {L"B", L""}}), m_properties);

    // Called directly because Read would clear the map first; a failed read has to leave existing
    // entries alone.
    InstIdPropertyMap kept = {{L"kept", L"value"}};
    EXPECT_EQ(kInstIdNotFound, ReadInstIdProperties(jvtlib_test::MsiTestPackage(L"unversioned").c_str(), kept,
                                                    InstIdSource::Auto, &m_used, kInstIdDropEmptyValues));
    EXPECT_EQ(InstIdSource::MsiProperties, m_used);
    EXPECT_EQ((InstIdPropertyMap{{L"kept", L"value"}}), kept) << "no other carrier is tried";
}

TEST_F(InstIdReaderTest, MissingFileGivesTheOpenError)
{
    const std::wstring missing = m_folder / L"missing.exe";
    for (const InstIdSource source : {InstIdSource::Auto, InstIdSource::Resources, InstIdSource::DataBlock})
    {
        SCOPED_TRACE(static_cast<int>(source));
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), Read(missing, source));
    }
}

TEST(InstIdResult, ExceptionsBecomeResults)
{
    // The conversion runs inside the handler, as only there is an exception current.
    const auto resultOf = [](const auto& exception) {
        try
        {
            throw exception;
        }
        catch (...)
        {
            return CurrentExceptionToResult();
        }
    };
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
              resultOf(std::system_error(ERROR_ACCESS_DENIED, std::system_category())));
    // Code 0 converted plainly would be S_OK, and a thrown error would pass for success.
    EXPECT_EQ(E_FAIL, resultOf(std::system_error(0, std::system_category()))) << "never success";
    // A value that is already a failure HRESULT goes through unchanged.
    EXPECT_EQ(E_OUTOFMEMORY, resultOf(std::system_error(E_OUTOFMEMORY, std::system_category())));
    // EINVAL is an errno number; read as a Win32 code it would name an unrelated error, so other
    // categories give E_FAIL.
    EXPECT_EQ(E_FAIL, resultOf(std::system_error(EINVAL, std::generic_category())));
    EXPECT_EQ(E_FAIL, resultOf(std::runtime_error("other")));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_BAD_QUERY_SYNTAX),
              resultOf(jvtlib::msi::Exception(ERROR_BAD_QUERY_SYNTAX, L"Failed to open view")));
    EXPECT_EQ(E_FAIL, resultOf(42));
}

TEST(InstIdBytes, FindBytesFindsTheFirstOccurrence)
{
    const std::uint8_t buffer[] = {1, 2, 3, 1, 2, 3};
    const std::uint8_t pattern[] = {2, 3};
    EXPECT_EQ(buffer + 1, FindBytes(buffer, sizeof(buffer), pattern, sizeof(pattern)));
    // The search sees only {1, 2, 3} from offset 3, so the match is at offset 4 of the whole
    // buffer.
    EXPECT_EQ(buffer + 4, FindBytes(buffer + 3, 3, pattern, sizeof(pattern)));
    // A buffer shorter than the pattern gives no match.
    EXPECT_EQ(nullptr, FindBytes(buffer, 1, pattern, sizeof(pattern)));
    const std::uint8_t absent[] = {3, 2};
    EXPECT_EQ(nullptr, FindBytes(buffer, sizeof(buffer), absent, sizeof(absent)));
}

} // namespace
