#pragma once
// The base of the application's dialogs.
// The white content band over the grey button band (and the anchor-resizing base) comes here.
#include <mfc/Dialog.h>

namespace jvtlib
{

class CVistaDialog : public CDialog
{
public:
    CVistaDialog(UINT templateId, CWnd* parent) noexcept;

protected:
    BOOL OnInitDialog() override;

    const MessageMap* GetMessageMap() const noexcept override { return &kMessageMap; }
    static const MessageMap kMessageMap;
};

} // namespace jvtlib
