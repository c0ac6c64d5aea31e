#pragma once
// The library's link markup in message-box texts, and its RTF form. A link is written as
// "#LINK#", shown text, "#", target, "##", or as "<LINK", white space, shown text, "|",
// target, ">". In RTF it becomes the shown text between two groups of hidden text: the
// instruction HYPERLINK with the target in double quotes before it, the end marker
// *ZBLINKEND after it. Rich Edit controls under Wine drop RTF hyperlink fields together
// with their shown text, so SetRichEditRtf (RichEditCtrlEx.h) turns this form into link
// text itself and keeps the target beside the control.
#include <string>

namespace jvtlib
{

// The hidden text that opens a link's instruction and the one that ends its shown text.
inline constexpr wchar_t kLinkInstruction[] = L"HYPERLINK ";
inline constexpr wchar_t kLinkEndMarker[] = L"*ZBLINKEND";

// Every markup of the RTF text replaced by its RTF form; nothing inside is escaped. On a
// regular-expression failure the text as it stood before the failing step is returned.
std::string LinkMarkupToRtf(const std::string& rtf);

// The text with every "#LINK#" and "<LINK" broken by an invisible word joiner, so that a
// file name or an error text put into a message body can never become a link.
std::wstring EscapeLinkMarkup(const std::wstring& text);

} // namespace jvtlib
