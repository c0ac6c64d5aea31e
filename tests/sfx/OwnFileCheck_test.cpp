/*
 * Runs CheckFileLength on altered copies of the running test program and checks the verdict. SetUp
 * loads the program into memory and finds the offsets of its length record and its PE header. The
 * tests patch copies of that image at these offsets, and Check() writes each one to a temporary
 * folder before running the check on it. A file with a signature entry is measured against the end
 * of the signature, one without against the number in its record.
 */
#include "OwnFileCheck.h"

#include "RunTestSupport.h"

#include <jvtlib/io/FileView.h>
#include <jvtlib/io/Paths.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
using sfx_test::ReadAll;
using sfx_test::TempFolder;
using sfx_test::WriteAll;

// The test program is a PE32+ file with the launcher's zero-filled "_ZBL_VERIFY" resource.
class OwnFileCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_image = ReadAll(jvtlib::GetModulePath(nullptr));
        ASSERT_GT(m_image.size(), 0x100000u) << "the header tests need a file over 1 MiB";
        m_recordOffset = FindLengthRecord(jvtlib::GetModulePath(nullptr));
        // Zero means that the record was not found. It cannot be a real position, because the file
        // begins with its DOS header.
        ASSERT_NE(0u, m_recordOffset);
        // The DOS header holds the file offset of the PE signature at 0x3C.
        std::memcpy(&m_peOffset, m_image.data() + 0x3C, sizeof(m_peOffset));
    }

    // The record's file offset: the resource functions read a file mapped as data in place.
    static std::size_t FindLengthRecord(const std::wstring& path)
    {
        const jvtlib::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                      OPEN_EXISTING, 0, nullptr));
        jvtlib::FileView view;
        if (FAILED(view.Map(file.get(), UINT64_MAX)))
            return 0;
        const HRSRC resource = ::FindResourceW(view.AsDataModule(), L"_ZBL_VERIFY", RT_RCDATA);
        const auto* data = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(view.AsDataModule(), resource)));
        return data != nullptr ? static_cast<std::size_t>(data - view.Data()) : 0;
    }

    // Overwrites as many bytes as Value has, so callers spell out the integer type where the width
    // matters. The bytes must lie within the image; memcpy also copes with an offset that is not
    // aligned.
    template <class Value>
    static void Put(std::string& image, std::size_t offset, Value value)
    {
        std::memcpy(image.data() + offset, &value, sizeof(value));
    }

    // Fills in the record's eight bytes in a copy, so m_image keeps its zero record for the other
    // cases.
    std::string WithRecord(std::uint64_t length) const
    {
        std::string image = m_image;
        Put(image, m_recordOffset, length);
        return image;
    }

    // Each call replaces the same package.exe, so a result belongs to the content passed last.
    FileLengthCheck Check(const std::string& content)
    {
        const std::wstring path = m_folder / L"package.exe";
        WriteAll(path, content);
        return CheckFileLength(path.c_str());
    }

    TempFolder m_folder;
    std::string m_image;
    std::size_t m_recordOffset = 0;
    std::uint32_t m_peOffset = 0;
};

TEST_F(OwnFileCheckTest, UnsignedFileIsComparedWithItsRecord)
{
    const std::int64_t size = static_cast<std::int64_t>(m_image.size());
    struct Case
    {
        const char* name;
        std::string content;
        FileLengthOutcome outcome;
        std::int64_t actual;
    };
    // The record holds the original size in the first three cases. For a file of 2,000,000 bytes,
    // the appended one is 2,000,001 long and the cut one 1,999,999, both against a record of
    // 2,000,000. The unfilled record reads as 0 and must not pass as "nothing to compare".
    const Case cases[] = {
        {"recorded length", WithRecord(size), FileLengthOutcome::Match, size},
        {"one byte appended", WithRecord(size) + "x", FileLengthOutcome::Mismatch, size + 1},
        {"cut short", WithRecord(size).substr(0, m_image.size() - 1), FileLengthOutcome::Mismatch, size - 1},
        {"record never filled", m_image, FileLengthOutcome::Mismatch, size},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const FileLengthCheck check = Check(testCase.content);
        EXPECT_EQ(testCase.outcome, check.outcome);
        EXPECT_EQ(testCase.name == std::string("record never filled") ? 0 : size, check.recordedLength);
        EXPECT_EQ(testCase.actual, check.actualLength);
    }
}

// The security directory of a PE32+ file is at 0xA8 from its header; 0x98 would be the
// resource directory there, which is never 0.
TEST_F(OwnFileCheckTest, SignatureEndWinsOverTheRecord)
{
    // 4 bytes of signature, 20 of file header, 112 of PE32+ fields before the directories and 4
    // directory entries of 8 bytes make 168, which is 0xA8.
    const std::size_t securityDirectory = m_peOffset + 0xA8;
    // Unlike the other directories, this one holds a file offset. With the size of 0x400 written
    // below, the signature ends exactly at the end of the file.
    const std::uint32_t signatureOffset = static_cast<std::uint32_t>(m_image.size()) - 0x400;
    // A record that is plainly wrong: the match below is only possible if the signature's end is
    // used instead.
    std::string signedImage = WithRecord(12345);
    Put(signedImage, securityDirectory, signatureOffset);
    Put(signedImage, securityDirectory + 4, std::uint32_t{0x400});
    FileLengthCheck check = Check(signedImage);
    EXPECT_EQ(FileLengthOutcome::Match, check.outcome);
    EXPECT_EQ(static_cast<std::int64_t>(m_image.size()), check.recordedLength);

    check = Check(signedImage + "x");
    EXPECT_EQ(FileLengthOutcome::Mismatch, check.outcome);
    EXPECT_EQ(static_cast<std::int64_t>(m_image.size()), check.recordedLength);
    EXPECT_EQ(static_cast<std::int64_t>(m_image.size()) + 1, check.actualLength);
}

TEST_F(OwnFileCheckTest, DamagedHeadersAndRecords)
{
    std::string noRecord = WithRecord(m_image.size());
    const std::wstring name = L"_ZBL_VERIFY";
    const std::string utf16(reinterpret_cast<const char*>(name.data()), name.size() * 2);
    // Searches from the end because this program's own literals can contain the same text, and it
    // is the resource's name that has to change.
    const std::size_t nameAt = noRecord.rfind(utf16);
    ASSERT_NE(std::string::npos, nameAt);
    // Each character takes two bytes, so byte 20 is the low byte of the eleventh and last one.
    noRecord[nameAt + 20] = 'X';  // _ZBL_VERIFX

    std::string beyondFirstMib = m_image;
    Put(beyondFirstMib, 0x3C, std::uint32_t{0x100000});
    Put(beyondFirstMib, 0x100000, std::uint32_t{0x00004550});  // a signature the check must not see
    std::string badSignature = m_image;
    // The valid value 0x00004550 is stored as 'P', 'E', 0, 0; adding one turns the 'P' into a 'Q'.
    Put(badSignature, m_peOffset, std::uint32_t{0x00004551});
    std::string unknownMagic = m_image;
    // The optional header's magic follows 4 bytes of signature and 20 of file header, hence 0x18.
    // The value is neither 0x10B (PE32) nor 0x20B (PE32+).
    Put(unknownMagic, m_peOffset + 0x18, std::uint16_t{0x107});

    struct Case
    {
        const char* name;
        std::string content;
        FileLengthOutcome outcome;
    };
    // The piece of 0x40 bytes ends right behind the field at 0x3C, so the header offset can still
    // be read but leads past the end. A single byte can be read and is no program, while an empty
    // file counts as a failed read.
    const Case cases[] = {
        {"record missing", noRecord, FileLengthOutcome::NoLengthRecord},
        {"header beyond the first MiB", beyondFirstMib, FileLengthOutcome::BadPeSignature},
        {"header offset past the end", m_image.substr(0, 0x40), FileLengthOutcome::BadPeSignature},
        {"no PE signature", badSignature, FileLengthOutcome::BadPeSignature},
        {"unknown optional header", unknownMagic, FileLengthOutcome::BadPeSignature},
        {"no MZ", "ZM" + m_image.substr(2), FileLengthOutcome::NotExe},
        {"one byte", "M", FileLengthOutcome::NotExe},
        {"empty", "", FileLengthOutcome::ReadFailed},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.outcome, Check(testCase.content).outcome);
    }

    // A file that cannot be opened also gives ReadFailed, with the Windows error passed on as an
    // HRESULT.
    const FileLengthCheck missing = CheckFileLength((m_folder / L"missing.exe").c_str());
    EXPECT_EQ(FileLengthOutcome::ReadFailed, missing.outcome);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), missing.error);
}

} // namespace
