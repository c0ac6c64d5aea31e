/*
 * Walks a dialog template in memory, in the classic or the extended layout, to measure it, read
 * its font or rebuild it with another one. ReadLayout finds the variable parts of the header, and
 * SkipItem steps over one control at a time, which together give the total size. The object keeps
 * its own copy in a global memory block. SetTemplate and SetFont build a complete new block before
 * they free the old one, so a failed allocation leaves the held template as it was. Detach hands
 * the block to the caller, who then has to free it.
 */
#include <mfc/DialogTemplate.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace
{

constexpr WORD kExtendedSignature = 0xFFFF;
constexpr WORD kOrdinalMarker = 0xFFFF;
constexpr std::size_t kExtendedHeaderSize = 26;  // dlgVer .. cy of DLGTEMPLATEEX
constexpr std::size_t kClassicHeaderSize = 18;   // style .. cy of DLGTEMPLATE
constexpr std::size_t kExtendedItemHeaderSize = 24;
constexpr std::size_t kClassicItemHeaderSize = 18;
constexpr BYTE kDefaultCharset = DEFAULT_CHARSET;

// Rounds up to the next multiple of four and leaves a multiple as it is: 62 becomes 64, 64 stays
// 64. Offsets count from the start of the template, so it is the position within the template that
// gets aligned.
std::size_t AlignToDword(std::size_t offset) noexcept
{
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

// Copies the bytes out instead of casting the pointer, so the offset needs no particular
// alignment.
WORD ReadWord(const BYTE* bytes, std::size_t offset) noexcept
{
    WORD value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

DWORD ReadDword(const BYTE* bytes, std::size_t offset) noexcept
{
    DWORD value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

// A menu, class or title field: empty, an ordinal, or a NUL-terminated string.
std::size_t SkipNameOrOrdinal(const BYTE* bytes, std::size_t offset) noexcept
{
    // An empty field is a single zero word, so the loop below does not run and 2 bytes are
    // skipped. An ordinal takes 4 bytes, marker and value. The string "OK" takes 6, its terminator
    // included.
    const WORD first = ReadWord(bytes, offset);
    if (first == kOrdinalMarker)
        return offset + 2 * sizeof(WORD);
    while (ReadWord(bytes, offset) != 0)
        offset += sizeof(WORD);
    return offset + sizeof(WORD);
}

// Where the parts of a template's header lie.
struct TemplateLayout
{
    bool extended = false;
    std::size_t styleOffset = 0;
    std::size_t fontOffset = 0;  // after the title: the font part, when the style has one
    std::size_t headerEnd = 0;   // after the font part
    WORD itemCount = 0;
    bool hasFont = false;
};

// Each length is found only by reading the field before it, so the fields must be walked in this
// order. No size is passed in: the bytes must hold a complete template.
TemplateLayout ReadLayout(const BYTE* bytes)
{
    TemplateLayout layout;
    // In the classic layout this second word is the upper half of the style; the value 0xFFFF
    // there marks the extended layout.
    layout.extended = ReadWord(bytes, sizeof(WORD)) == kExtendedSignature;
    std::size_t offset = 0;
    if (layout.extended)
    {
        layout.styleOffset = 12;
        layout.itemCount = ReadWord(bytes, 16);
        offset = kExtendedHeaderSize;
    }
    else
    {
        layout.styleOffset = 0;
        layout.itemCount = ReadWord(bytes, 8);
        offset = kClassicHeaderSize;
    }
    offset = SkipNameOrOrdinal(bytes, offset);  // menu
    offset = SkipNameOrOrdinal(bytes, offset);  // window class
    offset = SkipNameOrOrdinal(bytes, offset);  // title
    layout.fontOffset = offset;
    // The font part exists only when the style has DS_SETFONT. Without it the items follow the
    // title, and headerEnd equals fontOffset.
    layout.hasFont = (ReadDword(bytes, layout.styleOffset) & DS_SETFONT) != 0;
    if (layout.hasFont)
    {
        // Point size, then in the extended layout weight, italic and character set.
        offset += layout.extended ? 3 * sizeof(WORD) : sizeof(WORD);
        offset = SkipNameOrOrdinal(bytes, offset);
    }
    layout.headerEnd = offset;
    return layout;
}

// Returns the offset just after the item's creation data, without padding. The alignment is done
// at the start of the next item, so the end of the last item is the exact end of the template.
std::size_t SkipItem(const BYTE* bytes, std::size_t offset, bool extended) noexcept
{
    offset = AlignToDword(offset) + (extended ? kExtendedItemHeaderSize : kClassicItemHeaderSize);
    offset = SkipNameOrOrdinal(bytes, offset);  // class
    offset = SkipNameOrOrdinal(bytes, offset);  // title
    // Size of the creation data that follows this word. A classic item that stores 6 has 4 more
    // bytes after the word; an extended item that stores 4 has the same 4.
    WORD extra = ReadWord(bytes, offset);
    // The classic layout counts its own size word in the creation data.
    if (extra != 0 && !extended)
        extra = static_cast<WORD>(extra - sizeof(WORD));
    return offset + sizeof(WORD) + extra;
}

void AppendBytes(std::vector<BYTE>& out, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

HGLOBAL CopyToGlobal(const std::vector<BYTE>& bytes)
{
    // A fixed block: its handle is its address, which is what the framework frees.
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, bytes.size());
    if (block != nullptr)
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

} // namespace

CDialogTemplate::CDialogTemplate(const DLGTEMPLATE* dialogTemplate)
{
    if (dialogTemplate != nullptr)
        SetTemplate(dialogTemplate, GetTemplateSize(dialogTemplate));
}

CDialogTemplate::~CDialogTemplate()
{
    if (m_hTemplate != nullptr)
        ::GlobalFree(m_hTemplate);
}

// Computes the size from the content alone, for templates that come without one, such as the
// pointer given to the constructor. Null gives 0, which SetTemplate refuses.
std::size_t CDialogTemplate::GetTemplateSize(const DLGTEMPLATE* dialogTemplate)
{
    if (dialogTemplate == nullptr)
        return 0;
    const auto* bytes = reinterpret_cast<const BYTE*>(dialogTemplate);
    const TemplateLayout layout = ReadLayout(bytes);
    std::size_t offset = layout.headerEnd;
    for (WORD item = 0; item < layout.itemCount; ++item)
        offset = SkipItem(bytes, offset, layout.extended);
    return offset;
}

BOOL CDialogTemplate::SetTemplate(const DLGTEMPLATE* dialogTemplate, std::size_t size)
{
    if (dialogTemplate == nullptr || size == 0)
        return FALSE;
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(dialogTemplate),
                           reinterpret_cast<const BYTE*>(dialogTemplate) + size);
    HGLOBAL block = CopyToGlobal(copy);
    if (block == nullptr)
        return FALSE;
    // Freed only now that the new copy exists, so the source may even lie in the block held so
    // far.
    if (m_hTemplate != nullptr)
        ::GlobalFree(m_hTemplate);
    m_hTemplate = block;
    m_dwTemplateSize = size;
    return TRUE;
}

// FALSE when no template is held or its style has no font; both output arguments are then left
// untouched.
BOOL CDialogTemplate::GetFont(CString& faceName, WORD& fontSize) const
{
    if (m_hTemplate == nullptr)
        return FALSE;
    const auto* bytes = static_cast<const BYTE*>(m_hTemplate);
    const TemplateLayout layout = ReadLayout(bytes);
    BOOL found = FALSE;
    if (layout.hasFont)
    {
        fontSize = ReadWord(bytes, layout.fontOffset);
        // The face name follows the point size directly in the classic layout. In the extended one
        // it comes after weight, italic and character set, 6 bytes in.
        const std::size_t faceOffset = layout.fontOffset + (layout.extended ? 3 * sizeof(WORD) : sizeof(WORD));
        faceName.clear();
        for (std::size_t offset = faceOffset; ReadWord(bytes, offset) != 0; offset += sizeof(WORD))
            faceName += static_cast<wchar_t>(ReadWord(bytes, offset));
        found = TRUE;
    }
    return found;
}

// Rebuilds the template as header up to the title, new font part, padding, then the old items
// unchanged. The header changes length with the face name, so the font cannot be replaced in
// place.
BOOL CDialogTemplate::SetFont(const wchar_t* faceName, WORD fontSize)
{
    if (m_hTemplate == nullptr || faceName == nullptr)
        return FALSE;
    const auto* bytes = static_cast<const BYTE*>(m_hTemplate);
    const TemplateLayout layout = ReadLayout(bytes);
    const std::size_t itemsStart = AlignToDword(layout.headerEnd);

    std::vector<BYTE> changed;
    AppendBytes(changed, bytes, layout.fontOffset);
    // The flag must be set along with the font part: without it a reader would take the font bytes
    // for the first item.
    const DWORD style = ReadDword(bytes, layout.styleOffset) | DS_SETFONT;
    std::memcpy(changed.data() + layout.styleOffset, &style, sizeof(style));

    AppendBytes(changed, &fontSize, sizeof(fontSize));
    if (layout.extended)
    {
        // Weight and italic flag stay; a template without a font gets normal ones.
        WORD weight = FW_NORMAL;
        BYTE italic = 0;
        BYTE charset = kDefaultCharset;
        if (layout.hasFont)
        {
            weight = ReadWord(bytes, layout.fontOffset + sizeof(WORD));
            italic = bytes[layout.fontOffset + 2 * sizeof(WORD)];
            charset = bytes[layout.fontOffset + 2 * sizeof(WORD) + 1];
        }
        AppendBytes(changed, &weight, sizeof(weight));
        AppendBytes(changed, &italic, sizeof(italic));
        AppendBytes(changed, &charset, sizeof(charset));
    }
    AppendBytes(changed, faceName, (std::wcslen(faceName) + 1) * sizeof(wchar_t));
    // Items must start on a DWORD boundary. A classic header with empty menu, class and title ends
    // at 24; the size word and "Arial" bring it to 38, and two zero bytes move the items to 40.
    changed.resize(AlignToDword(changed.size()), 0);
    // A template without items may end before the aligned offset, for example at 62 with
    // itemsStart at 64. The unsigned subtraction would then wrap round to a huge size.
    if (m_dwTemplateSize > itemsStart)
        AppendBytes(changed, bytes + itemsStart, m_dwTemplateSize - itemsStart);

    HGLOBAL block = CopyToGlobal(changed);
    if (block == nullptr)
        return FALSE;
    ::GlobalFree(m_hTemplate);
    m_hTemplate = block;
    m_dwTemplateSize = changed.size();
    return TRUE;
}

// The destructor frees nothing afterwards. The caller releases the block with GlobalFree.
HGLOBAL CDialogTemplate::Detach() noexcept
{
    HGLOBAL block = m_hTemplate;
    m_hTemplate = nullptr;
    m_dwTemplateSize = 0;
    return block;
}
