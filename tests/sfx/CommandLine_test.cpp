/*
 * Feeds argument lists to CApp::ParseArguments and checks which ones end up in members and which
 * are kept for forwarding. A table drives the main test, with a fresh CApp per row so that no
 * option carries over. Further tests cover the add-on folder, which depends on where the program
 * lies, the exact and case-blind modes of ParseOverwriteAnswer, and the log line left when the
 * help box cannot be created.
 */
#include "App.h"

#include "LogCapture.h"
#include "support/FailingDialogCreation.h"

#include <jvtlib/io/Paths.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Arguments = std::vector<std::wstring>;

// One command line and the state expected after parsing it. Members that the arguments do not
// touch must keep their defaults, which the row "nothing" spells out: level Normal, answer
// YesToAll, no flags and empty strings.
struct CommandLineCase
{
    const char* name;
    Arguments arguments;
    // False means that parsing stopped for help. What was handled before that point stays: {-q,
    // /?} gives false, yet the level is Silent and -q is forwarded.
    bool result;
    UiLevel level;
    bool extractOnly;
    std::wstring extractFolder;
    std::wstring culture;
    std::wstring archive;
    OverwriteAnswer answer;
    bool valuesFileSuppressed;
    // Forwarded arguments keep their order, spelling and prefix, so /QB is not turned into -qb.
    Arguments forwarded;
};

// Levels, -l and -m= change state and are forwarded as well; -x, -e and -overwriteanswer are
// consumed; unknown options are just forwarded. An option with a value takes the next argument
// whatever it looks like: {-x, -q} gives the folder "-q" and leaves the level Normal, and {-l, /?}
// gives the culture "/?" without showing help. With nothing after it, -x still counts and has an
// empty folder, while -L is dropped.
const CommandLineCase kCases[] = {
    {"nothing", {}, true, UiLevel::Normal, false, L"", L"", L"", OverwriteAnswer::YesToAll, false, {}},
    {"plain arguments are forwarded", {L"a", L"b c"}, true, UiLevel::Normal, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {L"a", L"b c"}},
    {"extract only with folder", {L"-x", L"out"}, true, UiLevel::Normal, true, L"out", L"", L"",
     OverwriteAnswer::YesToAll, false, {}},
    {"extract only, upper case and slash", {L"/X"}, true, UiLevel::Normal, true, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {}},
    {"-x takes -q as its folder", {L"-x", L"-q"}, true, UiLevel::Normal, true, L"-q", L"", L"",
     OverwriteAnswer::YesToAll, false, {}},
    {"levels are set and forwarded as typed", {L"/QB"}, true, UiLevel::Basic, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {L"/QB"}},
    {"the last level wins", {L"-q", L"-qx", L"-qm"}, true, UiLevel::Minimal, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {L"-q", L"-qx", L"-qm"}},
    {"culture is taken and forwarded as two arguments", {L"-l", L"de-DE"}, true, UiLevel::Normal, false, L"",
     L"de-DE", L"", OverwriteAnswer::YesToAll, false, {L"-l", L"de-DE"}},
    {"a culture option without value is dropped", {L"x", L"-L"}, true, UiLevel::Normal, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {L"x"}},
    {"m= sets the flag and is forwarded", {L"-m=abc", L"/M=x"}, true, UiLevel::Normal, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, true, {L"-m=abc", L"/M=x"}},
    {"-m alone is an unknown option", {L"-m"}, true, UiLevel::Normal, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {L"-m"}},
    {"archive option is not forwarded", {L"-e", L"C:\\a.7z"}, true, UiLevel::Normal, false, L"", L"",
     L"C:\\a.7z", OverwriteAnswer::YesToAll, false, {}},
    {"overwrite answer ignores case", {L"-overwriteanswer", L"notoall"}, true, UiLevel::Normal, false, L"", L"",
     L"", OverwriteAnswer::NoToAll, false, {}},
    {"unknown overwrite answer keeps the default", {L"-OverwriteAnswer", L"maybe"}, true, UiLevel::Normal, false,
     L"", L"", L"", OverwriteAnswer::YesToAll, false, {}},
    {"unknown options and lone prefixes are forwarded", {L"--x", L"-", L"/"}, true, UiLevel::Normal, false, L"",
     L"", L"", OverwriteAnswer::YesToAll, false, {L"--x", L"-", L"/"}},
    {"help stops at once", {L"a", L"-?", L"-q"}, false, UiLevel::Normal, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {L"a"}},
    {"help after -q still stops", {L"-q", L"/?"}, false, UiLevel::Silent, false, L"", L"", L"",
     OverwriteAnswer::YesToAll, false, {L"-q"}},
    {"help as a value is no help", {L"-l", L"/?"}, true, UiLevel::Normal, false, L"", L"/?", L"",
     OverwriteAnswer::YesToAll, false, {L"-l", L"/?"}},
};

TEST(CommandLine, SetsOptionsAndForwardsArguments)
{
    for (const CommandLineCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CApp app;
        EXPECT_EQ(c.result, app.ParseArguments(c.arguments));
        EXPECT_EQ(c.level, app.m_uiLevel);
        EXPECT_EQ(c.extractOnly, app.m_extractOnly);
        EXPECT_EQ(c.extractFolder, app.m_extractFolder);
        EXPECT_EQ(c.culture, app.m_requestedCulture);
        EXPECT_EQ(c.archive, app.m_archivePath);
        EXPECT_EQ(c.answer, app.m_overwriteAnswer);
        EXPECT_EQ(c.valuesFileSuppressed, app.m_valuesFileSuppressed);
        EXPECT_EQ(c.forwarded, app.m_forwardedArguments);
    }
}

TEST(CommandLine, AddonFolderIsMadeAbsoluteAgainstTheLauncherFolder)
{
    // Asked for at run time, because the test program can be built into any folder.
    const std::wstring folder = jvtlib::GetModuleFolder().wstring();
    struct Case
    {
        std::wstring value;
        std::wstring expected;
    };
    // A single leading backslash does not mean the root of the current drive here: \addons is
    // joined to the folder with one separator. A full drive path and a network path stay as given,
    // and an empty value gives the folder without a trailing backslash.
    const Case cases[] = {
        {L"addons", folder + L"\\addons"},
        {L"\\addons", folder + L"\\addons"},
        {L"D:\\a", L"D:\\a"},
        {L"\\\\server\\share\\a", L"\\\\server\\share\\a"},
        {L"", folder},
        // Rooted on a drive but not absolute: resolved against the launcher's folder.
        {L"D:a", folder + L"\\D:a"},
    };
    for (const Case& c : cases)
    {
        // Each wide character is narrowed to one char, which is enough for these ASCII values.
        SCOPED_TRACE(std::string(c.value.begin(), c.value.end()));
        CApp app;
        ASSERT_TRUE(app.ParseArguments({L"-dlmaddondir", c.value}));
        EXPECT_EQ(c.expected, app.m_addonDir);
        // The option and its value are both consumed, also when the value is empty.
        EXPECT_TRUE(app.m_forwardedArguments.empty());
    }
}

TEST(CommandLine, ParseOverwriteAnswerExactAndIgnoringCase)
{
    OverwriteAnswer answer = OverwriteAnswer::YesToAll;
    // The last argument asks for an exact match when true and ignores case when false. That is why
    // "cancel" fails two lines below and is accepted after that.
    EXPECT_TRUE(ParseOverwriteAnswer(L"No", answer, true));
    EXPECT_EQ(OverwriteAnswer::No, answer);
    EXPECT_FALSE(ParseOverwriteAnswer(L"cancel", answer, true));
    // One variable runs through all the checks, so the value left by the previous success shows
    // that a failed parse does not touch it.
    EXPECT_EQ(OverwriteAnswer::No, answer);
    EXPECT_TRUE(ParseOverwriteAnswer(L"cancel", answer, false));
    EXPECT_EQ(OverwriteAnswer::Cancel, answer);
    // An empty text is no answer even when case is ignored, and Cancel from the step before
    // survives.
    EXPECT_FALSE(ParseOverwriteAnswer(L"", answer, false));
    EXPECT_EQ(OverwriteAnswer::Cancel, answer);
}

TEST(CommandLine, HelpBoxThatCannotBeShownIsLogged)
{
    CApp app;
    // Applying a culture loads the string table from which texts are looked up; an empty name is
    // accepted for this.
    ASSERT_TRUE(app.SetCulture(L""));
    // Has to exist before the help is shown. Its count then proves that exactly one window
    // creation was refused, so the log line stems from that attempt.
    const jvtlib_test::FailingDialogCreation failing(jvtlib_test::CreationFailure::NoWindow);
    sfx_test::LogCapture capture;

    app.ShowCommandLineHelp();
    EXPECT_EQ(1, failing.Failures());
    EXPECT_TRUE(capture.Contains(L"4|The help box gave no answer: its window could not be created")) << capture.Text();
}

} // namespace
