#pragma once
// The error box of a run that fails without a reason of its own to show.
namespace jvtlib
{
class IStringResources;
}

// "SfxErrorExtract" in an error box, through the framework's message-box hook, which logs it
// and filters it by the user-interface level.
void ShowExtractFailedBox(const jvtlib::IStringResources& strings);
