// The own-file stage of start-up: the launcher's length against the recorded one.
#include "OwnFileCheck.h"

#include "App.h"
#include "InstIdReader.h"

#include <jvtlib/io/FileView.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/Handle.h>
#include <jvtlib/text/StringUtils.h>

#include <mfc/WinApp.h>

#include <cstring>

namespace
{
constexpr std::uint64_t kHeaderBytes = 0x100000;
// "MZ" read as a little-endian word: 'M' (0x4D) is the low byte.
constexpr std::uint16_t kMzSignature = 0x5A4D;
constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::uint32_t kPeSignature = 0x00004550;
// From the start of the PE header: the optional header's magic, and per magic the number of
// data directories and the security directory (entry 4: file offset and size of the signature).
constexpr std::size_t kOptionalHeaderMagicField = 0x18;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// The optional header starts at 0x18. PE32 keeps the count 0x5C into it (0x18 + 0x5C = 0x74);
// PE32+ has wider fields before it, so there it is 0x6C (0x84).
constexpr std::size_t kDirectoryCountField32 = 0x74;
constexpr std::size_t kDirectoryCountField64 = 0x84;
// The directories follow the 4-byte count and take 8 bytes each, so entry 4 lies at 0x74 + 4 + 4 *
// 8 = 0x98, and at 0xA8 for PE32+.
constexpr std::size_t kSecurityDirectoryField32 = 0x98;
constexpr std::size_t kSecurityDirectoryField64 = 0xA8;
constexpr std::uint32_t kSecurityDirectoryIndex = 4;
constexpr wchar_t kLengthRecordName[] = L"_ZBL_VERIFY";
constexpr DWORD kLengthRecordSize = 8;

const wchar_t kNotExeText[] = L"File does not have EXE format.";
const wchar_t kBadPeSignatureText[] = L"Invalid PE signature.";
const wchar_t kNoLengthRecordText[] = L"Resource _ZBL_VERIFY is not found.";

// Little-endian reads that refuse to go past the mapped bytes.
class HeaderReader
{
public:
    // Keeps only the view's pointer and size, so the view must outlive the reader.
    explicit HeaderReader(const jvtlib::FileView& view) : m_data(view.Data()), m_size(view.Size()) {}

    template <class Value>
    bool Read(std::uint64_t offset, Value& value) const
    {
        // The offset is tested first so that the subtraction cannot wrap. With 0x100 bytes mapped,
        // a 4-byte read at 0xFE finds 2 bytes left and is refused.
        if (offset > m_size || sizeof(Value) > m_size - offset)
            return false;
        // Header offsets come from the file and need not be aligned, so the bytes are copied
        // instead of read through a cast pointer.
        std::memcpy(&value, m_data + offset, sizeof(Value));
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// The end of the signature, 0 when the file is not signed; false when the headers are not
// those of a PE file inside the mapped part.
bool ReadSignatureEnd(const HeaderReader& headers, std::uint32_t peOffset, std::int64_t& signatureEnd)
{
    std::uint16_t magic = 0;
    // The offset is widened to 64 bits before the addition: a peOffset near 4 GiB would otherwise
    // wrap round to a small offset that passes the range check.
    if (!headers.Read(std::uint64_t{peOffset} + kOptionalHeaderMagicField, magic)
        || (magic != kPe32Magic && magic != kPe32PlusMagic))
        return false;
    const bool pe32Plus = magic == kPe32PlusMagic;
    std::uint32_t directoryCount = 0;
    std::uint32_t directory[2] = {};  // file offset, size
    // Both fields must lie in the mapped part even when the count turns out too small for the
    // security entry; its values are then ignored.
    if (!headers.Read(std::uint64_t{peOffset} + (pe32Plus ? kDirectoryCountField64 : kDirectoryCountField32),
                      directoryCount)
        || !headers.Read(std::uint64_t{peOffset} + (pe32Plus ? kSecurityDirectoryField64 : kSecurityDirectoryField32),
                         directory))
        return false;
    signatureEnd = 0;
    // Entry 4 exists only with a count of at least 5. The sum is made in 64 bits: offset 0x5000
    // and size 0x1A00 end at 0x6A00, and two large 32-bit values cannot wrap.
    if (directoryCount > kSecurityDirectoryIndex && directory[0] != 0)
        signatureEnd = static_cast<std::int64_t>(directory[0]) + directory[1];
    return true;
}

// Match from here means only that a recorded length was found; CheckFileLength does the
// comparison. A signature takes precedence, and the resource is read only for an unsigned file.
FileLengthOutcome ReadRecordedLength(const wchar_t* path, const jvtlib::FileView& view, std::int64_t& recorded)
{
    const HeaderReader headers(view);
    std::uint16_t mz = 0;
    if (!headers.Read(0, mz) || mz != kMzSignature)
        return FileLengthOutcome::NotExe;
    std::uint32_t peOffset = 0;
    std::uint32_t peSignature = 0;
    // The order matters: peOffset must be read before it can locate the signature. An offset
    // beyond the mapped bytes fails in Read and counts as a bad signature.
    if (!headers.Read(kPeOffsetField, peOffset) || !headers.Read(peOffset, peSignature) || peSignature != kPeSignature)
        return FileLengthOutcome::BadPeSignature;
    if (!ReadSignatureEnd(headers, peOffset, recorded))
        return FileLengthOutcome::BadPeSignature;
    if (recorded != 0)
        return FileLengthOutcome::Match;

    CStringA record;
    DWORD size = 0;
    // The size must be exactly 8, since the copy below takes 8 bytes from the record.
    if (FAILED(ReadRcDataFromPe(path, kLengthRecordName, &record, &size)) || size != kLengthRecordSize)
        return FileLengthOutcome::NoLengthRecord;
    std::uint64_t length = 0;
    std::memcpy(&length, record.data(), sizeof(length));
    recorded = static_cast<std::int64_t>(length);
    return FileLengthOutcome::Match;
}
} // namespace

// The outcome starts as ReadFailed, so the early returns for a failed open or mapping only have to
// set the error.
FileLengthCheck CheckFileLength(const wchar_t* path)
{
    FileLengthCheck check;
    // Sharing only reads keeps others from opening the file for writing until this function
    // returns, so its headers and length belong together.
    const jvtlib::UniqueHandle file(
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
    {
        check.error = HRESULT_FROM_WIN32(::GetLastError());
        return check;
    }
    jvtlib::FileView view;
    check.error = view.Map(file.get(), kHeaderBytes);
    if (FAILED(check.error))
        return check;

    check.outcome = ReadRecordedLength(path, view, check.recordedLength);
    if (check.outcome != FileLengthOutcome::Match)
        return check;
    // The view covers only the headers, so its size cannot serve as the file's length.
    check.actualLength = jvtlib::GetFileSize64(path);
    if (check.actualLength != check.recordedLength)
        check.outcome = FileLengthOutcome::Mismatch;
    return check;
}

// Returns true when start-up may go on. On failure the user has already seen the reason, so the
// caller need not report it.
bool CApp::CheckOwnFile()
{
    // With "-e" nothing is extracted from the launcher's own file.
    if (!m_archivePath.empty())
        return true;
    const CString text = VerifyOwnFileSize();
    if (text.empty())
        return true;
    AfxMessageBox(text.c_str(), MB_ICONERROR);
    return false;
}

// An empty text means that the check passed; CheckOwnFile relies on this, so each failure must
// give a non-empty text.
CString CApp::VerifyOwnFileSize()
{
    const FileLengthCheck check = CheckFileLength(jvtlib::GetModulePath(nullptr).c_str());
    switch (check.outcome)
    {
    case FileLengthOutcome::Match:
        return CString();
    case FileLengthOutcome::Mismatch:
        // "ErrorSize" is used as a format: it must take two 64-bit numbers, the recorded length
        // first, then the actual one.
        return m_strings.GetResString(L"SfxErrorBadArchive") + L"\n\n"
            + jvtlib::FormatString(m_strings.GetResString(L"ErrorSize").c_str(), check.recordedLength,
                                   check.actualLength);
    case FileLengthOutcome::ReadFailed:
        // " (%d)" shows an HRESULT as a negative number.
        return m_strings.GetResString(L"SfxErrorReadArchive") + jvtlib::FormatString(L" (%d)", check.error);
    case FileLengthOutcome::NotExe:
        return kNotExeText;
    case FileLengthOutcome::BadPeSignature:
        return kBadPeSignatureText;
    case FileLengthOutcome::NoLengthRecord:
        return kNoLengthRecordText;
    }
    // Reached only by a value outside the enumeration, which is refused like a file that is not an
    // EXE.
    return kNotExeText;
}
