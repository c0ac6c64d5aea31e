/*
 * Composes dialog texts from string-table entries and run data. Each function only builds and
 * returns a string, leaving the display to its caller; optional parts bring their own separator,
 * so a missing one leaves no gap.
 */
#include "QuestionTexts.h"

#include <jvtlib/io/Paths.h>
#include <jvtlib/localization/IStringResources.h>
#include <jvtlib/text/StringUtils.h>
#include <jvtlib/ui/LinkMarkup.h>

#include <boost/algorithm/string/replace.hpp>

namespace
{
constexpr wchar_t kDefaultPickerTitle[] = L"[ProductName] - [SelectTargetDir]";
constexpr wchar_t kProductNamePlaceholder[] = L"[ProductName]";
constexpr wchar_t kSelectTargetDirPlaceholder[] = L"[SelectTargetDir]";
constexpr wchar_t kParagraph[] = L"\n\n";
} // namespace

CString ComposeFolderPickerTitle(const CString& configuredTitle, const CString& productName,
                                 const CString& selectTargetDir)
{
    CString title = configuredTitle.empty() ? CString(kDefaultPickerTitle) : configuredTitle;
    // The order shows when a product name itself contains "[SelectTargetDir]": the next
    // replacement expands that too.
    boost::algorithm::replace_all(title, kProductNamePlaceholder, productName);
    boost::algorithm::replace_all(title, kSelectTargetDirPlaceholder, selectTargetDir);
    return title;
}

CString ComposeOverwriteQuestion(const CString& existingPath, const CString& question)
{
    // For C:\Temp\a.txt the first line is "a.txt" in quotes.
    return L"\"" + jvtlib::EscapeLinkMarkup(jvtlib::GetFileName(existingPath)) + L"\"" + kParagraph + question;
}

CString ComposeExtractErrorText(const ExtractError& error, const jvtlib::IStringResources& strings)
{
    switch (error.kind)
    {
    // The record's code, message and path are not shown for this kind.
    case ExtractErrorKind::ArchiveDamaged:
        return strings.GetResString(L"SfxErrorBadArchive");
    case ExtractErrorKind::SystemError:
    {
        CString text = strings.GetResString(L"SfxErrorExtract") + kParagraph +
                       jvtlib::EscapeLinkMarkup(jvtlib::FormatErrorText(error.code));
        if (!error.filePath.empty())
            text += kParagraph + jvtlib::EscapeLinkMarkup(error.filePath);
        return text;
    }
    // An unknown kind is worded like OtherError, so the user still gets a text.
    case ExtractErrorKind::OtherError:
    default:
    {
        CString text = strings.GetResString(L"SfxErrorExtract");
        if (!error.message.empty())
            text += kParagraph + jvtlib::EscapeLinkMarkup(error.message);
        // Code 0 carries no information and is left out; 2 appears as " (0x00000002)".
        if (error.code != 0)
            text += jvtlib::FormatString(L" (0x%08X)", error.code);
        return text;
    }
    }
}
