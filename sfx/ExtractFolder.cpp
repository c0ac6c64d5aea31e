// Where the archive is extracted: a fresh random folder under the temporary folder, or in
// extract-only mode the given folder, made absolute against the current directory.
#include "App.h"

#include "ExtractFolder.h"

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/text/StringUtils.h>
#include <jvtlib/ui/LinkMarkup.h>

#include <cstdlib>
#include <exception>

namespace
{
constexpr wchar_t kRandomNamePrefix[] = L"zbl";
constexpr wchar_t kRandomNameCharacters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomNameCharacterCount = 36;
constexpr int kRandomNameLength = 8;
constexpr DWORD kTempPathCapacity = MAX_PATH;
constexpr unsigned kDeleteWholeFolder
    = jvtlib::DeleteFolderFlags::RemoveFolder | jvtlib::DeleteFolderFlags::Recursive | jvtlib::DeleteFolderFlags::ForceReadOnly;
} // namespace

void DeleteExtractionFolder(const CString& folder) noexcept
{
    try
    {
        jvtlib::DeleteFolder(folder.c_str(), kDeleteWholeFolder);
    }
    catch (const std::exception&)
    {
        // Only memory exhaustion gets here; it is ignored like a failed deletion.
    }
}

std::wstring MakeRandomFolderName()
{
    std::wstring name = kRandomNamePrefix;
    for (int i = 0; i < kRandomNameLength; ++i)
        name += kRandomNameCharacters[std::rand() % kRandomNameCharacterCount];
    return name;
}

bool GetTempPathText(CString& path)
{
    // A temporary path longer than MAX_PATH is taken whole: the system reports the size
    // it needs, and a truncated path would point somewhere else.
    std::wstring buffer(kTempPathCapacity, L'\0');
    DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length > buffer.size())
    {
        buffer.assign(length, L'\0');
        length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length >= buffer.size())
            length = 0;
    }
    if (length == 0)
        return false;
    buffer.resize(length);
    path = buffer;
    return true;
}

bool CApp::PrepareExtractFolder()
{
    if (m_extractOnly)
    {
        if (m_extractFolder.empty())
        {
            const CString ownName = jvtlib::GetFileName(jvtlib::RemoveExtension(jvtlib::GetModulePath(nullptr)));
            m_extractFolder = jvtlib::CombinePath(jvtlib::GetCurrentDir(), ownName.c_str());
        }
        else if (jvtlib::IsRelativePath(m_extractFolder.c_str()))
        {
            m_extractFolder = jvtlib::CombinePath(jvtlib::GetCurrentDir(), m_extractFolder.c_str());
        }
        return true;
    }

    CString tempPath;
    if (!GetTempPathText(tempPath))
    {
        const DWORD error = ::GetLastError();
        AfxMessageBox(L"Could not get temp directory path.\n\n" + jvtlib::EscapeLinkMarkup(jvtlib::FormatErrorText(error)),
                      MB_ICONERROR);
        return false;
    }
    m_extractFolder = jvtlib::CombinePath(tempPath, MakeRandomFolderName().c_str());
    return true;
}
