/*
 * Parses an executable's bytes in place, treating every offset and count in them as unverified
 * input. ReadHeaders collects the section list and two data directory entries; IsSigned needs
 * nothing more. FindRcData goes on through ResourceTree, whose offsets pass through RvaToOffset to
 * become file positions. The reads go through PeImage, so a bad offset ends in an exception and
 * not in a read past the buffer.
 */
#include "PeResources.h"

#include <stdexcept>
#include <string>

namespace packsfx
{
namespace
{
constexpr std::uint16_t kDosMagic = 0x5A4D;           // "MZ"
constexpr std::size_t kPeOffsetField = 0x3C;          // e_lfanew
constexpr std::uint32_t kPeSignature = 0x00004550;   // "PE\0\0"
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionCountField = 2;         // in the file header
constexpr std::size_t kOptionalHeaderSizeField = 16;  // in the file header
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// Offsets inside the optional header, PE32 / PE32+.
constexpr std::size_t kDirectoryCountField32 = 92;
constexpr std::size_t kDirectoryCountField64 = 108;
constexpr std::size_t kDirectoriesField32 = 96;
constexpr std::size_t kDirectoriesField64 = 112;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::uint32_t kSecurityDirectory = 4;
// Section header fields.
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionVirtualAddressField = 12;
constexpr std::size_t kSectionRawSizeField = 16;
constexpr std::size_t kSectionRawPointerField = 20;
// Resource directory: header with named and id entry counts, then 8-byte entries.
constexpr std::size_t kResourceDirectoryHeaderSize = 16;
constexpr std::size_t kNamedEntryCountField = 12;
constexpr std::size_t kIdEntryCountField = 14;
constexpr std::size_t kResourceEntrySize = 8;
constexpr std::uint32_t kResourceHighBit = 0x80000000u;  // name is a string / entry is a directory
constexpr std::uint32_t kRcDataType = 10;                 // RT_RCDATA
constexpr std::size_t kDataEntrySize = 16;  // data RVA, size, code page, reserved
constexpr std::size_t kDataEntrySizeField = 4;

// Bounds-checked little-endian view of the bytes. It keeps a reference, not a copy, so the vector
// must outlive it.
class PeImage
{
public:
    explicit PeImage(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}

    bool Has(std::size_t offset, std::size_t size) const
    {
        // Subtracting instead of computing offset + size avoids wraparound, and the first test
        // keeps the subtraction from going below zero. In a 100-byte file, 4 bytes at offset 98
        // fail because only 2 remain.
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }

    std::uint16_t Read16(std::size_t offset) const
    {
        Require(offset, 2);
        return static_cast<std::uint16_t>(m_bytes[offset] | m_bytes[offset + 1] << 8);
    }

    std::uint32_t Read32(std::size_t offset) const
    {
        Require(offset, 4);
        // The halves are widened to unsigned 32-bit before the shift; a 16-bit value would promote
        // to int, and a high half of 0x8000 or more would not fit once shifted.
        return static_cast<std::uint32_t>(Read16(offset)) | static_cast<std::uint32_t>(Read16(offset + 2)) << 16;
    }

    void Require(std::size_t offset, std::size_t size) const
    {
        if (!Has(offset, size))
            throw std::runtime_error("not a PE file (a header points outside the file)");
    }

private:
    const std::vector<unsigned char>& m_bytes;
};

struct Section
{
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawPointer;
};

struct PeHeaders
{
    // Zero means the directory is absent, which is also what remains when the header lists too few
    // directories. FindRcData and IsSigned both depend on these defaults.
    std::uint32_t resourceRva = 0;
    std::uint32_t securityOffset = 0;
    std::uint32_t securitySize = 0;
    std::vector<Section> sections;
};

PeHeaders ReadHeaders(const PeImage& image)
{
    // Has comes first so that a file too short for the DOS header gets this message and not the
    // general one from Require.
    if (!image.Has(0, kPeOffsetField + 4) || image.Read16(0) != kDosMagic)
        throw std::runtime_error("not a PE file (no MZ header)");
    const std::size_t peOffset = image.Read32(kPeOffsetField);
    if (!image.Has(peOffset, 4) || image.Read32(peOffset) != kPeSignature)
        throw std::runtime_error("not a PE file (no PE signature)");

    const std::size_t fileHeader = peOffset + 4;
    const std::size_t sectionCount = image.Read16(fileHeader + kSectionCountField);
    const std::size_t optionalHeaderSize = image.Read16(fileHeader + kOptionalHeaderSizeField);
    const std::size_t optionalHeader = fileHeader + kFileHeaderSize;
    image.Require(optionalHeader, optionalHeaderSize);

    const std::uint16_t magic = image.Read16(optionalHeader);
    if (magic != kPe32Magic && magic != kPe32PlusMagic)
        throw std::runtime_error("not a PE file (unknown optional header)");
    // The two layouts hold the same directory table, 16 bytes further on in PE32+, so only the two
    // starting offsets depend on the format.
    const bool is64 = magic == kPe32PlusMagic;
    const std::size_t directoryCount =
        image.Read32(optionalHeader + (is64 ? kDirectoryCountField64 : kDirectoryCountField32));
    const std::size_t directories = optionalHeader + (is64 ? kDirectoriesField64 : kDirectoriesField32);

    PeHeaders headers;
    // Directory n exists only if the count exceeds n. With a count of 4, entries 0 to 3 are
    // present, so the resource entry is read and the security entry stays zero.
    if (directoryCount > kResourceDirectory)
        headers.resourceRva = image.Read32(directories + kResourceDirectory * kDirectoryEntrySize);
    if (directoryCount > kSecurityDirectory)
    {
        headers.securityOffset = image.Read32(directories + kSecurityDirectory * kDirectoryEntrySize);
        headers.securitySize = image.Read32(directories + kSecurityDirectory * kDirectoryEntrySize + 4);
    }

    // The section table follows the optional header at its declared size, which varies with the
    // number of directories, so no fixed size may be used here.
    const std::size_t sectionTable = optionalHeader + optionalHeaderSize;
    for (std::size_t i = 0; i < sectionCount; ++i)
    {
        const std::size_t header = sectionTable + i * kSectionHeaderSize;
        headers.sections.push_back({image.Read32(header + kSectionVirtualAddressField),
                                    image.Read32(header + kSectionRawSizeField),
                                    image.Read32(header + kSectionRawPointerField)});
    }
    return headers;
}

// File offset of `size` bytes at the RVA; they must lie in one section's file data.
std::size_t RvaToOffset(const PeImage& image, const PeHeaders& headers, std::uint32_t rva, std::size_t size)
{
    // With a section at RVA 0x3000, raw size 0x200 and raw pointer 0x800, RVA 0x3010 is 0x10 into
    // the section and gives file offset 0x810.
    for (const Section& section : headers.sections)
    {
        if (rva < section.virtualAddress)
            continue;
        const std::size_t inSection = rva - section.virtualAddress;
        // Past the section's file data there are no bytes in the file to return, but a later
        // section may still contain the RVA.
        if (inSection >= section.rawSize)
            continue;
        // The start lies in this section but the range runs past its data, so the search ends and
        // the throw below reports it.
        if (size > section.rawSize - inSection)
            break;
        const std::size_t offset = section.rawPointer + inSection;
        // The raw pointer comes from the file too, so fitting in the section does not prove that
        // the range fits in the file.
        image.Require(offset, size);
        return offset;
    }
    throw std::runtime_error("not a PE file (resource data outside the sections' file data)");
}

// Works with offsets relative to the root of the resource directory, as the tree stores them. Both
// references must outlive the object.
class ResourceTree
{
public:
    ResourceTree(const PeImage& image, const PeHeaders& headers) : m_image(image), m_headers(headers) {}

    struct Entry
    {
        std::uint32_t name;    // id, or with the high bit the offset of a counted UTF-16 name
        std::uint32_t target;  // with the high bit a subdirectory, else a data entry
    };

    std::vector<Entry> Entries(std::uint32_t directoryOffset) const
    {
        // The header has to be located and read first, since its two counts give the size of the
        // entry array checked next.
        const std::size_t header = At(directoryOffset, kResourceDirectoryHeaderSize);
        const std::size_t count = std::size_t{m_image.Read16(header + kNamedEntryCountField)} +
                                  m_image.Read16(header + kIdEntryCountField);
        const std::size_t first = At(directoryOffset + kResourceDirectoryHeaderSize, count * kResourceEntrySize);
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back({m_image.Read32(first + i * kResourceEntrySize),
                               m_image.Read32(first + i * kResourceEntrySize + 4)});
        return entries;
    }

    // Resource names compare like FindResource's: ASCII letters ignoring case.
    bool NameEquals(std::uint32_t name, std::u16string_view expected) const
    {
        // A numeric id has the high bit clear and can never match a string name.
        if ((name & kResourceHighBit) == 0)
            return false;
        const std::uint32_t nameOffset = name & ~kResourceHighBit;
        // The name is a 16-bit character count followed by the characters, without a terminator.
        // "_ZBL_VERIFY" has a count of 11 and 22 bytes of text. Equal lengths also keep
        // expected[i] in range below.
        const std::size_t length = m_image.Read16(At(nameOffset, 2));
        if (length != expected.size())
            return false;
        const std::size_t chars = At(nameOffset + 2, 2 * length);
        for (std::size_t i = 0; i < length; ++i)
            if (ToUpper(m_image.Read16(chars + 2 * i)) != ToUpper(expected[i]))
                return false;
        return true;
    }

    std::size_t At(std::size_t offsetInTree, std::size_t size) const
    {
        // Refuses a sum beyond 32 bits, which the cast would otherwise wrap to an unrelated low
        // RVA.
        if (offsetInTree > UINT32_MAX - m_headers.resourceRva)
            throw std::runtime_error("not a PE file (resource directory damaged)");
        return RvaToOffset(m_image, m_headers, static_cast<std::uint32_t>(m_headers.resourceRva + offsetInTree), size);
    }

private:
    static char16_t ToUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

    const PeImage& m_image;
    const PeHeaders& m_headers;
};

// Removes the flag bit so the result can be passed to Entries: 0x80000030 becomes 0x30. A data
// entry where a directory belongs is an error, not a missing resource.
std::uint32_t SubdirectoryOf(const ResourceTree::Entry& entry)
{
    if ((entry.target & kResourceHighBit) == 0)
        throw std::runtime_error("not a PE file (resource directory damaged)");
    return entry.target & ~kResourceHighBit;
}
}

bool IsSigned(const std::vector<unsigned char>& bytes)
{
    const PeImage image(bytes);
    const PeHeaders headers = ReadHeaders(image);
    // Either field being nonzero is enough, so a half-filled entry also counts as signed.
    return headers.securityOffset != 0 || headers.securitySize != 0;
}

std::optional<RcDataLocation> FindRcData(const std::vector<unsigned char>& bytes, std::u16string_view name)
{
    const PeImage image(bytes);
    const PeHeaders headers = ReadHeaders(image);
    if (headers.resourceRva == 0)
        return std::nullopt;

    const ResourceTree tree(image, headers);
    std::optional<std::uint32_t> typeDirectory;
    // The tree is walked by type, then name, then language, starting at offset 0, the root. A
    // missing type or name returns nothing, while a malformed level throws.
    for (const auto& entry : tree.Entries(0))
        if (entry.name == kRcDataType)
        {
            typeDirectory = SubdirectoryOf(entry);
            break;
        }
    if (!typeDirectory)
        return std::nullopt;

    std::optional<std::uint32_t> nameDirectory;
    for (const auto& entry : tree.Entries(*typeDirectory))
        if (tree.NameEquals(entry.name, name))
        {
            nameDirectory = SubdirectoryOf(entry);
            break;
        }
    if (!nameDirectory)
        return std::nullopt;

    const auto languages = tree.Entries(*nameDirectory);
    // A name must lead to at least one language, and that entry must point to data, not to a
    // further directory.
    if (languages.empty() || (languages.front().target & kResourceHighBit) != 0)
        throw std::runtime_error("not a PE file (resource directory damaged)");
    // The data entry is found by an offset within the tree, but the address it holds is an RVA in
    // the image. That is why the last step calls RvaToOffset directly; At would add the resource
    // RVA a second time.
    const std::size_t dataEntry = tree.At(languages.front().target, kDataEntrySize);
    const std::uint32_t dataRva = image.Read32(dataEntry);
    const std::uint32_t dataSize = image.Read32(dataEntry + kDataEntrySizeField);
    return RcDataLocation{RvaToOffset(image, headers, dataRva, dataSize), dataSize};
}
}
