/*
 * Holds the one installed control container manager, which may swap a dialog's template before
 * creation and release the swapped copy afterwards. The base class returns the template unchanged.
 */
#include <mfc/OccManager.h>

#include <memory>

namespace
{
// Built on first use, so it is ready even for a call made during static initialisation.
std::unique_ptr<COccManager>& InstalledManager()
{
    static std::unique_ptr<COccManager> manager;
    return manager;
}
} // namespace

const DLGTEMPLATE* COccManager::PreCreateDialog(_AFX_OCC_DIALOG_INFO* /*info*/, const DLGTEMPLATE* dialogTemplate)
{
    return dialogTemplate;
}

void COccManager::PostCreateDialog(_AFX_OCC_DIALOG_INFO* info)
{
    // Null means no copy was made. Clearing the pointer after the free makes a second call
    // harmless.
    if (info->m_pNewTemplate == nullptr)
        return;
    ::GlobalFree(::GlobalHandle(info->m_pNewTemplate));
    info->m_pNewTemplate = nullptr;
}

// Takes ownership: the manager must come from new, and a previously installed one is deleted. Null
// leaves the current one in place.
void AfxEnableControlContainer(COccManager* manager)
{
    if (manager != nullptr)
        InstalledManager().reset(manager);
}

COccManager* AfxGetOccManager() noexcept
{
    return InstalledManager().get();
}
