// Calls the theme functions after the library's exit-time clean-up has freed uxtheme, as a
// window or theme handle destroyed by a later static destructor would. Its exit code says
// what those calls answered (a crash shows as the exception's code).
#include "ThemeApiAfterExitCodes.h"

#include <jvtlib/ui/ThemeApi.h>

#include <windows.h>

#include <cstdlib>

namespace
{

using namespace theme_api_after_exit;

bool g_libraryFound = false;

// A crash ends the process at once with the exception's code, where Wine would start its
// debugger and keep the process waiting.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception)
{
    ::TerminateProcess(::GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

bool EveryFunctionAnswersNoTheme()
{
    using jvtlib::ThemeApi;
    const RECT rect = {0, 0, 10, 10};
    int value = 0;
    return ThemeApi::OpenThemeData(nullptr, L"EDIT") == nullptr &&
           ThemeApi::CloseThemeData(nullptr) == ThemeApi::kMissing && !ThemeApi::IsThemeActive() &&
           ThemeApi::GetThemeInt(nullptr, 1, 1, 1, &value) == ThemeApi::kMissing &&
           ThemeApi::DrawThemeBackground(nullptr, nullptr, 1, 1, &rect, nullptr) == ThemeApi::kMissing &&
           ThemeApi::DrawThemeParentBackground(nullptr, nullptr, &rect) == ThemeApi::kMissing &&
           !ThemeApi::IsThemeBackgroundPartiallyTransparent(nullptr, 1, 1);
}

struct LateThemeUser
{
    ~LateThemeUser()
    {
        if (!g_libraryFound)
            std::_Exit(kNoThemeLibrary);
        std::_Exit(EveryFunctionAnswersNoTheme() ? kAnsweredNoTheme : kWrongAnswer);
    }
};

// Constructed before every object of default priority, the library's clean-up among them,
// so destroyed after all of them.
LateThemeUser g_lateThemeUser __attribute__((init_priority(101)));

} // namespace

int wmain()
{
    ::SetUnhandledExceptionFilter(&EndWithExceptionCode);
    // The first call loads the library; a found entry point answers for a null handle with
    // an error of its own, not with the "missing" value.
    g_libraryFound = jvtlib::ThemeApi::CloseThemeData(nullptr) != jvtlib::ThemeApi::kMissing;
    return kLateUserNotReached;
}
