#include <jvtlib/io/FileView.h>

#include <algorithm>

namespace jvtlib
{
namespace
{
HRESULT LastErrorResult() noexcept
{
    const DWORD error = ::GetLastError();
    return HRESULT_FROM_WIN32(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
}
} // namespace

HRESULT FileView::Map(HANDLE file, std::uint64_t limit) noexcept
{
    m_view.reset();
    m_mapping.reset();
    m_size = 0;
    m_fileSize = -1;

    LARGE_INTEGER size = {};
    std::size_t mapped = 0;  // 0 maps the whole file
    if (::GetFileSizeEx(file, &size))
    {
        m_fileSize = size.QuadPart;
        mapped = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size.QuadPart), limit));
        if (mapped == 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    }

    UniqueHandle mapping(::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping)
        return LastErrorResult();
    UniqueMappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, mapped));
    if (!view)
        return LastErrorResult();
    m_mapping = std::move(mapping);
    m_view = std::move(view);
    m_size = mapped;
    return S_OK;
}

HMODULE FileView::AsDataModule() const noexcept
{
    // The low bit marks a module mapped as a data file: the resource functions then read the
    // headers at file offsets instead of as a loaded image.
    return reinterpret_cast<HMODULE>(reinterpret_cast<std::uintptr_t>(m_view.get()) | 1);
}

} // namespace jvtlib
