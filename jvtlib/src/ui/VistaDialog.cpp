#include <jvtlib/ui/VistaDialog.h>

namespace jvtlib
{

// No messages of its own yet; derived maps chain through it to CDialog's.
const MessageMap CVistaDialog::kMessageMap = {&CDialog::kMessageMap, nullptr, 0};

CVistaDialog::CVistaDialog(UINT templateId, CWnd* parent) noexcept : CDialog(templateId, parent) {}

BOOL CVistaDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

} // namespace jvtlib
