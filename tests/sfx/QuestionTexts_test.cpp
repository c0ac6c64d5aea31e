// What the progress dialog's questions and reports say, without their windows.
#include "QuestionTexts.h"

#include <jvtlib/io/SystemErrorText.h>
#include <jvtlib/localization/MemStringResources.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// An invisible character of no width. Put after the '#', it keeps "#LINK#" from being recognised
// while the name looks the same to the reader.
constexpr wchar_t kWordJoiner = L'\u2060';
constexpr wchar_t kExtractFailed[] = L"The installation files could not be extracted.";
constexpr wchar_t kBadArchive[] = L"The setup file is corrupted.";
constexpr wchar_t kChoose[] = L"Choose destination location";

// An empty configured title gives "product - prompt". The last case first becomes "Tool
// [SelectTargetDir] - [SelectTargetDir]" and then has both placeholders replaced by the prompt;
// filling them in the other order would leave the one from the product name standing.
TEST(FolderPickerTitleTest, ConfiguredTitleOrProductAndPromptWithPlaceholdersFilledInOrder)
{
    struct Case
    {
        const char* name;
        const wchar_t* configured;
        const wchar_t* product;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"no configured title", L"", L"Editor", L"Editor - Choose destination location"},
        {"configured title as it is", L"Pick a folder", L"Editor", L"Pick a folder"},
        {"configured title with both", L"[SelectTargetDir] ([ProductName])", L"Editor",
         L"Choose destination location (Editor)"},
        {"every occurrence", L"[ProductName]/[ProductName]", L"Ed", L"Ed/Ed"},
        {"names are exact", L"[productname]", L"Editor", L"[productname]"},
        // The product name goes in first, so a placeholder inside it is filled in too.
        {"product name goes in first", L"", L"Tool [SelectTargetDir]",
         L"Tool Choose destination location - Choose destination location"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ComposeFolderPickerTitle(c.configured, c.product, kChoose));
    }
}

TEST(OverwriteQuestionTest, NamesTheFileWithoutItsFolderAndItsMarkupBroken)
{
    EXPECT_EQ(L"\"a.txt\"\n\nOverwrite all existing files?",
              ComposeOverwriteQuestion(L"C:\\x\\y\\a.txt", L"Overwrite all existing files?"));
    // Only the opening marker is broken; the rest of the file name stays as it was.
    const CString text = ComposeOverwriteQuestion(L"C:\\x\\#LINK#here#target##.txt", L"Overwrite?");
    EXPECT_EQ(CString(L"\"#") + kWordJoiner + L"LINK#here#target##.txt\"\n\nOverwrite?", text);
}

class ExtractErrorTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strings.SetString(L"SfxErrorExtract", kExtractFailed);
        m_strings.SetString(L"SfxErrorBadArchive", kBadArchive);
    }

    jvtlib::MemStringResources m_strings;
};

// The constructor takes no path, so the file is set afterwards; an empty path stands for an error
// that belongs to no file.
ExtractError Record(ExtractErrorKind kind, std::uint32_t code, const wchar_t* message, const wchar_t* path)
{
    ExtractError error(kind, code, message);
    error.filePath = path;
    return error;
}

TEST_F(ExtractErrorTextTest, EachKindHasItsOwnText)
{
    // 0x80070070 is the HRESULT form of Win32 error 112, disk full. The expected texts are asked
    // from the system because their wording depends on the language of Windows.
    const CString diskFull = jvtlib::GetSystemErrorText(0x80070070);
    const CString accessDenied = jvtlib::GetSystemErrorText(ERROR_ACCESS_DENIED);
    // With an empty system text the expected strings below would no longer show that it is
    // included.
    ASSERT_FALSE(diskFull.empty());
    const CString extractFailed = kExtractFailed;
    struct Case
    {
        const char* name;
        ExtractError error;
        CString expected;
    };
    // A damaged archive shows none of its details. For a system error the plain Win32 code 5 is
    // shown in decimal and the HRESULT as eight hex digits; the other errors use hex even for
    // small codes, so 7 becomes 0x00000007. A code without a message follows the first sentence
    // directly, without an empty line, and a code of 0 is left out.
    const Case cases[] = {
        {"damaged archive: the table's text only",
         Record(ExtractErrorKind::ArchiveDamaged, 0x80070017, L"ignored", L"C:\\t\\a.bin"), kBadArchive},
        {"disk full at the start: no file",
         Record(ExtractErrorKind::SystemError, 0x80070070, L"", L""),
         extractFailed + L"\n\n" + diskFull + L" (0x80070070)"},
        {"system error with a Win32 code and the file",
         Record(ExtractErrorKind::SystemError, ERROR_ACCESS_DENIED, L"", L"C:\\t\\a.bin"),
         extractFailed + L"\n\n" + accessDenied + L" (5)\n\nC:\\t\\a.bin"},
        {"other error without message or code",
         Record(ExtractErrorKind::OtherError, 0, L"", L""), extractFailed},
        {"other error with 7-Zip's message and code",
         Record(ExtractErrorKind::OtherError, 0x1234, L"can't decompress folder", L""),
         extractFailed + L"\n\ncan't decompress folder (0x00001234)"},
        {"other error with a code only",
         Record(ExtractErrorKind::OtherError, 7, L"", L""), extractFailed + L" (0x00000007)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ComposeExtractErrorText(c.error, m_strings));
    }
}

// Covers both places where foreign text enters, the path and the message, and both spellings of a
// link, "<LINK" and "#LINK#". Text added to the report from another source needs the same
// treatment, or part of it could turn into a link.
TEST_F(ExtractErrorTextTest, VariablePartsCannotBecomeLinks)
{
    const CString path = ComposeExtractErrorText(
        Record(ExtractErrorKind::SystemError, ERROR_ACCESS_DENIED, L"", L"C:\\<LINK x|y>\\a"), m_strings);
    EXPECT_EQ(CString::npos, path.find(L"<LINK")) << path;
    const CString message = ComposeExtractErrorText(
        Record(ExtractErrorKind::OtherError, 0, L"cannot open #LINK#a#b##", L""), m_strings);
    EXPECT_EQ(CString::npos, message.find(L"#LINK#")) << message;
}

} // namespace
