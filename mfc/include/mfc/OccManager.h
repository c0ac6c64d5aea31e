#pragma once
// The control-container manager: the framework hands it every dialog template before the
// dialog's window is created, so that a program can create its dialogs from another
// template (another font, for example). Installed once with AfxEnableControlContainer.
#include <windows.h>

// What the framework passes to the manager for one dialog.
struct _AFX_OCC_DIALOG_INFO
{
    // A template the manager made for this dialog, allocated with GlobalAlloc; the framework
    // frees it after the window was created. Null when the manager made none.
    DLGTEMPLATE* m_pNewTemplate = nullptr;
};

class COccManager
{
public:
    COccManager() noexcept = default;
    virtual ~COccManager() = default;
    COccManager(const COccManager&) = delete;
    COccManager& operator=(const COccManager&) = delete;

    // The template to create the dialog from; this base returns the one given.
    virtual const DLGTEMPLATE* PreCreateDialog(_AFX_OCC_DIALOG_INFO* info, const DLGTEMPLATE* dialogTemplate);
    // Runs once the window exists: frees the template that PreCreateDialog made.
    virtual void PostCreateDialog(_AFX_OCC_DIALOG_INFO* info);
};

// Installs the manager for every dialog created afterwards; the framework owns it until the
// process ends (a second call replaces and deletes the first one). Null keeps the default.
void AfxEnableControlContainer(COccManager* manager = nullptr);

// The installed manager, or null.
COccManager* AfxGetOccManager() noexcept;
