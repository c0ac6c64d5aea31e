#pragma once
// Values shared by the application object, the settings record, the dialogs and the hook.
#include <cstdint>

// How much user interface a run shows; set by -q, -qm, -qb, -qx.
enum class UiLevel : std::int32_t
{
    Silent = 0,   // nothing at all
    Minimal = 1,  // no progress window; only error and warning boxes
    Basic = 2,    // progress window; only error and warning boxes
    Reduced = 3,  // as Basic
    Normal = 4,   // everything
};

// The answer to "overwrite an existing file?", from the command line or the user.
enum class OverwriteAnswer : std::int32_t
{
    Yes = 0,
    YesToAll = 1,
    No = 2,
    NoToAll = 3,
    Cancel = 4,
};

// The launcher's own process exit codes; otherwise it returns the installer's.
namespace exit_code
{
constexpr int kSuccess = 0;
constexpr int kUserExit = 1602;                 // ERROR_INSTALL_USEREXIT
constexpr int kInitFailed = 0x20000002;         // SFX_E_INIT: no string table
constexpr int kExtractFailed = 0x20001004;      // SFX_E_EXTRACT
constexpr int kLaunchFailed = 0x20001005;       // SFX_E_LAUNCH
} // namespace exit_code
