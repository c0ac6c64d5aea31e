#pragma once
// Every framework message box passes here: it is logged to CommonSetupLogger and filtered
// by the user-interface level, which is what keeps silent and reduced runs quiet.
#include "SfxTypes.h"

#include <jvtlib/sys/Severity.h>

#include <windows.h>

#include <optional>

namespace jvtlib
{
class IStringResources;
}

// What LogMessageBoxRequest decided about a box that may be shown.
struct MessageBoxDecision
{
    bool mainWindowVisible = false;
    jvtlib::Severity severity = jvtlib::Severity::Info;
};

// The severity of a box by its icon bits: error 4, warning 3, anything else 1.
jvtlib::Severity MessageBoxSeverity(UINT type) noexcept;

// Logs the request and decides by the level whether the box may be shown; nothing = skip.
std::optional<MessageBoxDecision> LogMessageBoxRequest(const wchar_t* text, UINT type,
                                                       UINT helpContextId, UiLevel level);

// Logs, filters, shows the box and logs the answer; a skipped box answers 0. A box that no
// button ended (it could not be shown) answers kNoAnswer (ModalAnswer.h), logged with why;
// a failure to show it is not thrown, as the hook also runs inside handlers' error reports.
int ShowLoggedMessageBox(const wchar_t* text, UINT type, UINT helpContextId, UiLevel level,
                         jvtlib::IStringResources* strings);
