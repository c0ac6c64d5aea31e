#include "ConfigBlock.h"

#include "ConfigKey.h"

#include <jvtlib/crypto/Aes128Cbc.h>
#include <jvtlib/io/FileView.h>
#include <jvtlib/sys/Handle.h>
#include <jvtlib/text/Utf8.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr std::size_t kAesBlockSize = 16;
constexpr std::size_t kKeySize = 16;
constexpr int kCountedPadding = 1;

// The markers are stored with a comma in place of their first character and completed on
// the stack just before the search, so the search can never find the launcher's own copy.
constexpr char kStartMarkerDisguised[] = ",!@Install@!UTF-8!";
constexpr char kEndMarkerDisguised[] = ",!@InstallEnd@!";
constexpr std::size_t kStartMarkerLength = sizeof(kStartMarkerDisguised) - 1;
constexpr std::size_t kEndMarkerLength = sizeof(kEndMarkerDisguised) - 1;
// Positions this close to the end of the searched part are not tested.
constexpr std::size_t kScanTail = 20;

HRESULT LastErrorResult()
{
    const DWORD error = ::GetLastError();
    return HRESULT_FROM_WIN32(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
}
} // namespace

bool FindConfigBlock(const std::uint8_t* data, std::size_t size, std::size_t& blockStart,
                     std::size_t& blockLength)
{
    char startMarker[kStartMarkerLength + 1];
    char endMarker[kEndMarkerLength + 1];
    std::memcpy(startMarker, kStartMarkerDisguised, sizeof(startMarker));
    std::memcpy(endMarker, kEndMarkerDisguised, sizeof(endMarker));
    startMarker[0] = ';';
    endMarker[0] = ';';

    blockStart = 0;
    blockLength = 0;
    if (size <= kScanTail)
        return false;

    const std::size_t scanEnd = size - kScanTail;
    bool startFound = false;
    for (std::size_t p = 0; p < scanEnd; ++p)
    {
        if (!startFound)
        {
            if (std::memcmp(data + p, startMarker, kStartMarkerLength) == 0)
            {
                startFound = true;
                blockStart = p + kStartMarkerLength;
                // The first block byte is never taken for the end marker.
                p = blockStart;
            }
        }
        else if (std::memcmp(data + p, endMarker, kEndMarkerLength) == 0)
        {
            blockLength = p - blockStart;
            return blockLength != 0;
        }
    }
    blockStart = 0;
    return false;
}

std::vector<std::uint8_t> MakeConfigKey()
{
    std::vector<std::uint8_t> key;
    key.reserve(kKeySize);
    for (const std::uint32_t word : sfx_build::kConfigKeyWords)
    {
        for (int shift = 0; shift < 32; shift += 8)
            key.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return key;
}

void DecryptConfigBlock(std::string& bytes, const std::uint8_t* block, std::size_t blockLength,
                        const std::uint8_t* key, std::size_t keyLength)
{
    bytes.clear();
    if (key == nullptr || keyLength != kKeySize || blockLength <= kAesBlockSize)
        return;
    const std::uint8_t* iv = block;
    const std::uint8_t* cipherText = block + kAesBlockSize;
    const std::size_t cipherLength = blockLength - kAesBlockSize;
    std::string plain(cipherLength, '\0');
    const unsigned count = jvtlib::Aes128CbcDecrypt(reinterpret_cast<unsigned char*>(plain.data()),
                                                    cipherText, static_cast<unsigned>(cipherLength),
                                                    key, iv, kCountedPadding);
    if (count != 0)
    {
        plain.resize(count);
        bytes.swap(plain);
    }
}

void DecryptConfigText(std::wstring& text, const std::uint8_t* block, std::size_t blockLength,
                       const std::uint8_t* key, std::size_t keyLength)
{
    std::string bytes;
    DecryptConfigBlock(bytes, block, blockLength, key, keyLength);
    text = jvtlib::Utf8ToWide(bytes);
    // The strict converter gives empty text for malformed input, which valid bytes never give.
    if (text.empty() && !bytes.empty())
        throw std::range_error("The configuration block is not valid UTF-8");
}

HRESULT LoadConfigBlock(const std::wstring& path, std::wstring& text)
{
    text.clear();

    const jvtlib::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return LastErrorResult();

    // The whole 64-bit size: a package of 4 GiB and a little more must not map only that little.
    jvtlib::FileView view;
    const HRESULT mapped = view.Map(file.get(), kConfigSearchLimit);
    if (mapped == HRESULT_FROM_WIN32(ERROR_FILE_INVALID))
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);  // an empty file holds no block
    if (FAILED(mapped))
        return mapped;
    const std::uint8_t* const data = view.Data();
    const std::size_t mappedSize = view.Size();

    std::size_t blockStart = 0;
    std::size_t blockLength = 0;
    if (!FindConfigBlock(data, mappedSize, blockStart, blockLength))
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

    const std::vector<std::uint8_t> key = MakeConfigKey();
    try
    {
        DecryptConfigText(text, data + blockStart, blockLength, key.data(), key.size());
    }
    catch (const std::range_error&)
    {
        // A wrong key or a damaged block deciphers to bytes that are not UTF-8: the package
        // is as unusable as one without a block, and is reported the same way.
        text.clear();
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    return S_OK;
}
