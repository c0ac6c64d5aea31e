/*
 * Moves the setup command from the previous extraction folder to the one now in the settings,
 * which must be set before the call.
 */
#include "SfxSettings.h"

#include <jvtlib/io/Paths.h>

#include <boost/algorithm/string/replace.hpp>

void RetargetExtractDir(SfxSettings& settings, const CString& previousFolder)
{
    // "[ExtractDir]" became the folder with its trailing backslash.
    const CString previous = jvtlib::WithTrailingBackslash(previousFolder);
    // A retry's folder may lack the backslash; without it "C:\a\setup.exe" would become
    // "C:\bsetup.exe".
    const CString current = jvtlib::WithTrailingBackslash(settings.extractFolder);
    if (previous.empty() || previous == current)
        return;
    boost::algorithm::replace_all(settings.setupFileName, previous, current);
    boost::algorithm::replace_all(settings.setupParameters, previous, current);
}
