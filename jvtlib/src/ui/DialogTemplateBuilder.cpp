/*
 * Builds an extended dialog template without controls in memory, for dialogs that have no
 * resource. GetSize adds up the bytes, DialogTemplateBuffer supplies an aligned, zeroed block of
 * that size, and Build writes the fields into it in the order the format prescribes. GetSize and
 * Build must change together, because Writer advances without knowing where the block ends.
 */
#include <jvtlib/ui/DialogTemplateBuilder.h>

#include <cstdint>
#include <cstring>

namespace jvtlib
{
namespace
{
constexpr WORD kTemplateVersion = 1;
constexpr WORD kExtendedSignature = 0xFFFF;
constexpr WORD kOrdinalMarker = 0xFFFF;
constexpr std::size_t kHeaderSize = 26;  // dlgVer .. cy
constexpr std::size_t kAlignment = 4;

std::size_t AlignUp(std::size_t value) noexcept
{
    // Rounds up to a multiple of 4: 26 becomes 28, and 28 stays.
    return (value + kAlignment - 1) / kAlignment * kAlignment;
}

std::size_t StringSize(const CString& text) noexcept
{
    return (text.size() + 1) * sizeof(WCHAR);
}

std::size_t NameOrOrdinalSize(WORD ordinal, const CString& name) noexcept
{
    // Ordinal 0 means the name counts. An empty name is then a single zero WORD, which the format
    // reads as no menu or the standard dialog class.
    return ordinal != 0 ? 2 * sizeof(WORD) : StringSize(name);
}

class Writer
{
public:
    explicit Writer(BYTE* out) : m_out(out) {}

    template <class T>
    void Put(T value)
    {
        // memcpy works at any address, so fields that follow a string need no alignment of their
        // own.
        std::memcpy(m_out, &value, sizeof(value));
        m_out += sizeof(value);
    }
    void PutString(const CString& text)
    {
        const std::size_t size = StringSize(text);
        std::memcpy(m_out, text.c_str(), size);
        m_out += size;
    }
    void PutNameOrOrdinal(WORD ordinal, const CString& name)
    {
        if (ordinal != 0)
        {
            Put(kOrdinalMarker);
            Put(ordinal);
        }
        else
        {
            PutString(name);
        }
    }

private:
    BYTE* m_out;
};
} // namespace

// The block belongs to the buffer, and a call with another size may move it, which ends the use of
// earlier pointers.
BYTE* DialogTemplateBuffer::Allocate(std::size_t size)
{
    if (size != m_size || m_storage.empty())
    {
        m_storage.assign(size + kAlignment, 0);
        const auto address = reinterpret_cast<std::uintptr_t>(m_storage.data());
        // Shifts the start to a multiple of 4: an address with remainder 2 moves by 2, an aligned
        // one by 0. The extra bytes allocated above leave room for this.
        m_offset = static_cast<std::size_t>((kAlignment - address % kAlignment) % kAlignment);
        m_size = size;
    }
    BYTE* start = m_storage.data() + m_offset;
    // A reused block still holds the last template; clearing it also zeroes the padding that
    // AlignUp adds at the end.
    std::memset(start, 0, size);
    return start;
}

std::size_t DialogTemplateBuilder::GetSize() const noexcept
{
    std::size_t size = kHeaderSize + NameOrOrdinalSize(menuOrdinal, menuName) +
                       NameOrOrdinalSize(classOrdinal, className) + StringSize(title);
    // The font fields are present only with DS_SETFONT, and Build tests the same bit.
    if (style & DS_SETFONT)
        size += 2 * sizeof(WORD) + 2 * sizeof(BYTE) + StringSize(typeface);
    return AlignUp(size);
}

void DialogTemplateBuilder::Build(DialogTemplateBuffer& buffer) const
{
    Writer writer(buffer.Allocate(GetSize()));
    writer.Put(kTemplateVersion);
    writer.Put(kExtendedSignature);
    writer.Put(helpId);
    writer.Put(exStyle);
    writer.Put(style);
    writer.Put(WORD{0});  // no controls
    writer.Put(static_cast<short>(rect.left));
    writer.Put(static_cast<short>(rect.top));
    // The template stores a width and a height, not the right and bottom edges.
    writer.Put(static_cast<short>(rect.right - rect.left));
    writer.Put(static_cast<short>(rect.bottom - rect.top));
    writer.PutNameOrOrdinal(menuOrdinal, menuName);
    writer.PutNameOrOrdinal(classOrdinal, className);
    writer.PutString(title);
    if (style & DS_SETFONT)
    {
        writer.Put(pointSize);
        writer.Put(weight);
        writer.Put(static_cast<BYTE>(italic ? 1 : 0));
        writer.Put(charset);
        writer.PutString(typeface);
    }
}

} // namespace jvtlib
