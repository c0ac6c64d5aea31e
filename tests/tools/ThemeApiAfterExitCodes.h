#pragma once
// The exit codes of tests/tools/ThemeApiAfterExit.cpp, for the program and the test that reads them.

namespace theme_api_after_exit
{

enum ExitCode : unsigned int
{
    kAnsweredNoTheme = 0,    // every function answered as without uxtheme
    kNoThemeLibrary = 1,     // uxtheme was missing from the start: nothing to show here
    kLateUserNotReached = 2, // the late destructor did not run
    kWrongAnswer = 3,        // a function answered as if the library were still there
};

} // namespace theme_api_after_exit
