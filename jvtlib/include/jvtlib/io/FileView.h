#pragma once
// A read-only view of the first bytes of an open file: the file's size as the file system
// reports it, at most a given number of bytes mapped from offset 0. Owns the mapping and the
// view, not the file, which must stay open while the view is used.
#include <jvtlib/sys/Handle.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace jvtlib
{

class FileView
{
public:
    // Maps min(file size, limit) bytes; the whole file when its size cannot be read. S_OK, or
    // the HRESULT of the failing call (an empty file cannot be mapped: ERROR_FILE_INVALID).
    // Whatever was mapped before goes first.
    HRESULT Map(HANDLE file, std::uint64_t limit) noexcept;

    const std::uint8_t* Data() const noexcept { return static_cast<const std::uint8_t*>(m_view.get()); }
    // The number of mapped bytes; 0 when the size of a whole-file mapping is unknown.
    std::size_t Size() const noexcept { return m_size; }
    // The file's size; -1 when it could not be read.
    std::int64_t FileSize() const noexcept { return m_fileSize; }
    // An address that the resource functions take as a module loaded as a data file.
    HMODULE AsDataModule() const noexcept;

private:
    UniqueMappedView m_view;
    UniqueHandle m_mapping;
    std::size_t m_size = 0;
    std::int64_t m_fileSize = -1;
};

} // namespace jvtlib
