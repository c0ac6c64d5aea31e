// The configuration stage: the block appended to the launcher becomes the configuration
// store, and the main section's start-up keys are applied.
#include "App.h"

#include "ConfigBlock.h"
#include "FolderPlaceholders.h"
#include "SfxConfigKeys.h"

#include <jvtlib/io/Paths.h>
#include <jvtlib/text/StringUtils.h>
#include <jvtlib/ui/LinkMarkup.h>

namespace
{
// Separates a file without a usable block, which gets the bad-archive text, from one that could
// not be opened or mapped.
constexpr HRESULT kNoConfigBlock = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

bool IsExistingFolder(const CString& path)
{
    // The failure value has every bit set, the directory bit included, so it must be ruled out
    // before that bit is tested.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
} // namespace

bool CApp::ReadConfiguration()
{
    const CString ownPath = jvtlib::GetModulePath(nullptr);
    std::wstring text;
    const HRESULT result = LoadConfigBlock(ownPath, text);
    if (FAILED(result))
    {
        const CString message = result == kNoConfigBlock
                                    ? m_strings.GetResString(L"SfxErrorBadArchive")
                                    : jvtlib::EscapeLinkMarkup(jvtlib::FormatErrorText(static_cast<DWORD>(result)) + L"\n\n" + ownPath);
        AfxMessageBox(message, MB_ICONERROR);
        return false;
    }
    ApplyConfiguration(text);
    return true;
}

void CApp::ApplyConfiguration(const std::wstring& configurationText)
{
    // Must come first: ReadMainConfig takes its values from the parsed store.
    m_config.Parse(configurationText);
    const SfxMainConfig main = ReadMainConfig(m_config);

    m_productName = main.productName;
    SetAppName(m_productName);
    m_languageDialogAllowed = main.showUnzipLanguageDlg == 1;

    // When "-x" has already set m_extractOnly this is skipped, so the package changes neither the
    // folder nor the question about it.
    if (!m_extractOnly && main.extractOnly != 0)
    {
        m_extractOnly = true;
        m_askForTargetFolder = true;
        if (m_extractFolder.empty())
        {
            const CString folder = ExpandFolderPlaceholders(main.defaultExtractDir);
            // A default folder that does not exist leaves m_extractFolder empty.
            if (IsExistingFolder(folder))
                m_extractFolder = folder;
        }
    }

    // Tested after the step above, since the package may just have switched to extracting only. A
    // level already changed from Normal is kept.
    if (!m_extractOnly && m_uiLevel == UiLevel::Normal && main.sfxProgressVisible == 0)
        m_uiLevel = UiLevel::Minimal;
}
