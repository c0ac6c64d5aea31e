#pragma once
// The enciphered configuration block that the packaging tool appends to the launcher:
// start marker, 16-byte IV, AES-128-CBC cipher text, end marker (then the 7z archive).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Only this much of the launcher's file is searched for the two markers.
constexpr std::size_t kConfigSearchLimit = 0x1400000;

// Reads, deciphers and decodes the block of the given file. S_OK with the text; the HRESULT
// of ERROR_INVALID_DATA when there is no block or it does not decode; the Win32 error's
// HRESULT when the file cannot be opened or mapped. The text is empty on every failure.
HRESULT LoadConfigBlock(const std::wstring& path, std::wstring& text);

// Finds the block between the markers in the first bytes of a file. Returns false when the
// start or the end marker is missing or the block is empty.
bool FindConfigBlock(const std::uint8_t* data, std::size_t size, std::size_t& blockStart,
                     std::size_t& blockLength);

// The 16-byte key, assembled at run time from the build's key setting.
std::vector<std::uint8_t> MakeConfigKey();

// Deciphers a block (IV + cipher text); empty when the key or the block is unusable.
void DecryptConfigBlock(std::string& bytes, const std::uint8_t* block, std::size_t blockLength,
                        const std::uint8_t* key, std::size_t keyLength);

// Deciphers a block and decodes it from UTF-8. Throws std::range_error for invalid UTF-8.
void DecryptConfigText(std::wstring& text, const std::uint8_t* block, std::size_t blockLength,
                       const std::uint8_t* key, std::size_t keyLength);
