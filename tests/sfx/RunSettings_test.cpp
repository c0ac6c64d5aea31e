/*
 * Feeds configuration text and command line arguments to a CApp and checks the settings, folders
 * and UI level that come out. The RunSettings tests use ConfiguredApp, which applies both inputs,
 * and then call BuildSettings, where language sections, placeholders and forwarded arguments are
 * worked into the result. One test starts an extraction, with dialogs made to fail, to check what
 * is left behind after an exception. The ExtractFolder tests look at how the target folder is
 * named and chosen.
 */
#include "App.h"
#include "ExtractFolder.h"

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/MsiFolderProperties.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/text/Base64.h>

#include <mfc/OccManager.h>
#include <mfc/WinApp.h>

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace
{
// A CApp that has read the given configuration and command line, with a fixed folder.
struct ConfiguredApp
{
    explicit ConfiguredApp(const std::wstring& configuration, const std::vector<std::wstring>& arguments = {})
    {
        // The arguments have to come first: what ApplyConfiguration takes over depends on them, as
        // with -x, whose folder wins over the configured one, and -qb, which keeps
        // SfxProgressVisible from being used.
        app.ParseArguments(arguments);
        app.ApplyConfiguration(configuration);
        // Fills in a folder only if neither input chose one, so the expected paths do not depend
        // on a random name. It has no trailing backslash; BuildSettings adds that.
        if (app.m_extractFolder.empty())
            app.m_extractFolder = L"C:\\tmp\\zblabcdefgh";
    }
    CApp app;
};

// Widens byte by byte, which is right only for ASCII such as the Base64 text used here.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

TEST(RunSettings, DefaultsOfAnEmptyConfiguration)
{
    ConfiguredApp run(L"");
    const SfxSettings settings = run.app.BuildSettings();
    EXPECT_EQ(L"setup.exe", settings.setupFileName);
    EXPECT_EQ(L"", settings.setupParameters);
    // 1 is SW_SHOWNORMAL.
    EXPECT_EQ(1, settings.showCommand);
    EXPECT_EQ(L"C:\\tmp\\zblabcdefgh\\", settings.extractFolder);
    // Unless -e names another archive, the program reads the one in its own file.
    EXPECT_EQ(jvtlib::GetModulePath(nullptr), settings.archivePath);
    EXPECT_FALSE(settings.prettyWindow);
    EXPECT_FALSE(settings.forwardResourceData);
    EXPECT_EQ(UiLevel::Normal, settings.uiLevel);
    EXPECT_TRUE(run.app.m_languageDialogAllowed);
}

TEST(RunSettings, MainKeysAreApplied)
{
    // The quotes around the file name are not part of the value, and the 2 for
    // ShowUnzipLanguageDlg turns the language dialog off.
    ConfiguredApp run(L"[main]\r\nProductName=Demo\r\nSetupFileName=\"inst\\go.exe\"\r\nSetupParams=/s\r\n"
            L"SetupShow=0\r\nSfxProgressPretty=1\r\nForwardResourceDataFromSFX=1\r\nShowUnzipLanguageDlg=2\r\n",
            {L"-e", L"C:\\other.7z"});
    const SfxSettings settings = run.app.BuildSettings();
    EXPECT_EQ(L"Demo", settings.productName);
    EXPECT_EQ(L"inst\\go.exe", settings.setupFileName);
    EXPECT_EQ(L"/s", settings.setupParameters);
    EXPECT_EQ(0, settings.showCommand);
    EXPECT_TRUE(settings.prettyWindow);
    EXPECT_TRUE(settings.forwardResourceData);
    EXPECT_EQ(L"C:\\other.7z", settings.archivePath);
    EXPECT_FALSE(run.app.m_languageDialogAllowed);
}

TEST(RunSettings, EmptyValueIsKeptButEmptyIntegerTakesTheDefault)
{
    // The default setup.exe is for a missing key only; a key that is present without a value gives
    // an empty name.
    ConfiguredApp run(L"[main]\nSetupFileName=\nShowUnzipLanguageDlg=\nSfxProgressVisible=no\n");
    EXPECT_EQ(L"", run.app.BuildSettings().setupFileName);
    EXPECT_TRUE(run.app.m_languageDialogAllowed);
    EXPECT_EQ(UiLevel::Minimal, run.app.m_uiLevel) << "a value that is no number counts as 0";
}

TEST(RunSettings, ProgressVisibleIsReadOnlyAtNormalLevel)
{
    ConfiguredApp basic(L"[main]\nSfxProgressVisible=0\n", {L"-qb"});
    EXPECT_EQ(UiLevel::Basic, basic.app.m_uiLevel);
    // The level stays Normal here although the same configuration line lowers it in a run without
    // -x: extracting to a folder given on the command line is exempt.
    ConfiguredApp extractOnly(L"[main]\nSfxProgressVisible=0\n", {L"-x", L"C:\\out"});
    EXPECT_EQ(UiLevel::Normal, extractOnly.app.m_uiLevel);
}

TEST(RunSettings, ExtractOnlyFromTheConfiguration)
{
    ConfiguredApp configured(L"[main]\nExtractOnly=1\nDefaultExtractDir=C:\\no\\such\\folder\n");
    EXPECT_TRUE(configured.app.m_extractOnly);
    EXPECT_TRUE(configured.app.m_askForTargetFolder);
    EXPECT_EQ(L"C:\\tmp\\zblabcdefgh", configured.app.m_extractFolder) << "a missing default folder is not taken";

    // The Windows folder exists on every machine, so unlike the missing folder above it is taken
    // over.
    ConfiguredApp existing(L"[main]\nExtractOnly=1\nDefaultExtractDir=[WindowsFolder]\n");
    EXPECT_TRUE(existing.app.m_extractOnly);
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    // Compares only as many characters as the Windows path has and ignores case, so a trailing
    // backslash on the expanded folder makes no difference.
    EXPECT_EQ(0, _wcsnicmp(windows, existing.app.m_extractFolder.c_str(), wcslen(windows)))
        << std::string(existing.app.m_extractFolder.begin(), existing.app.m_extractFolder.end());

    ConfiguredApp commandLine(L"[main]\nExtractOnly=1\n", {L"-x", L"D:\\given"});
    EXPECT_FALSE(commandLine.app.m_askForTargetFolder) << "the x option wins over the configuration";
    EXPECT_EQ(L"D:\\given", commandLine.app.m_extractFolder);
}

TEST(RunSettings, LanguageSectionWinsOverMain)
{
    ConfiguredApp run(L"[main]\nSetupFileName=main.exe\nSetupParams=/main\n[LANG_de-DE]\nSetupFileName=de.exe\nSetupParams=\n");
    // The culture is set after the configuration was read, and changing it below changes the
    // result of the same app. The language section is therefore looked up in each BuildSettings
    // call, not when the configuration is applied.
    run.app.m_currentCulture = L"de-DE";
    SfxSettings settings = run.app.BuildSettings();
    EXPECT_EQ(L"de.exe", settings.setupFileName);
    EXPECT_EQ(L"", settings.setupParameters) << "an empty value in the language section still wins";

    run.app.m_currentCulture = L"fr-FR";
    settings = run.app.BuildSettings();
    EXPECT_EQ(L"main.exe", settings.setupFileName);
    EXPECT_EQ(L"/main", settings.setupParameters);
}

TEST(RunSettings, SetupFileName64AppliesOnSixtyFourBitWindows)
{
    // This expectation needs a 64-bit Windows under the test. An empty 64-bit name falls back to
    // SetupFileName, unlike an empty value in a language section, which wins.
    ConfiguredApp run(L"[main]\nSetupFileName=setup32.exe\nSetupFileName64=setup64.exe\n");
    EXPECT_EQ(L"setup64.exe", run.app.BuildSettings().setupFileName);
    ConfiguredApp empty64(L"[main]\nSetupFileName=setup32.exe\nSetupFileName64=\n");
    EXPECT_EQ(L"setup32.exe", empty64.app.BuildSettings().setupFileName);
}

TEST(RunSettings, ExtractDirAndFolderPropertiesExpand)
{
    // The placeholder's value ends with a backslash, so the configuration writes the file name
    // directly after it. Names are matched with their case, and unknown ones stay in the text as
    // they are.
    ConfiguredApp run(L"[main]\nSetupFileName=[ExtractDir]setup.exe\nSetupParams=/log \"[ExtractDir]l.txt\" [extractdir] [NoSuchName]\n");
    const SfxSettings settings = run.app.BuildSettings();
    EXPECT_EQ(L"C:\\tmp\\zblabcdefgh\\setup.exe", settings.setupFileName);
    EXPECT_EQ(L"/log \"C:\\tmp\\zblabcdefgh\\l.txt\" [extractdir] [NoSuchName]", settings.setupParameters);

    ConfiguredApp folders(L"[main]\nSetupParams=[SystemFolder]x [NoSuchName] [WindowsFolder]\n");
    // The folders differ between machines, so the expected text is built with the same resolver.
    const CString systemFolder = jvtlib::ResolveFolderProperty(L"SystemFolder", FALSE);
    ASSERT_FALSE(systemFolder.empty());
    EXPECT_EQ(systemFolder + L"x [NoSuchName] " + jvtlib::ResolveFolderProperty(L"WindowsFolder", FALSE),
              folders.app.BuildSettings().setupParameters);
}

TEST(RunSettings, ExpandedExtractDirFollowsTheExtractionToAnotherFolder)
{
    ConfiguredApp run(L"[main]\nSetupFileName=[ExtractDir]setup.exe\nSetupParams=/dir \"[ExtractDir]\" /log [ExtractDir]l.txt /S\n");
    SfxSettings settings = run.app.BuildSettings();
    // Copied before extractFolder is overwritten, because RetargetExtractDir must be told which
    // text to replace. By now the placeholders are gone and only the old path marks their places.
    const CString previous = settings.extractFolder;
    settings.extractFolder = L"E:\\chosen\\zblnew12345";  // a retry's folder has no trailing backslash
    RetargetExtractDir(settings, previous);
    EXPECT_EQ(L"E:\\chosen\\zblnew12345\\setup.exe", settings.setupFileName);
    // Both places in the parameters are changed, and each gets the backslash the new folder lacks;
    // without it the log file would be named zblnew12345l.txt.
    EXPECT_EQ(L"/dir \"E:\\chosen\\zblnew12345\\\" /log E:\\chosen\\zblnew12345\\l.txt /S", settings.setupParameters);

    // Without the placeholder nothing names the folder, and nothing changes.
    ConfiguredApp plain(L"[main]\nSetupParams=/S\n");
    settings = plain.app.BuildSettings();
    settings.extractFolder = L"E:\\chosen\\zblnew12345";
    RetargetExtractDir(settings, L"C:\\tmp\\zblabcdefgh\\");
    EXPECT_EQ(L"setup.exe", settings.setupFileName);
    EXPECT_EQ(L"/S", settings.setupParameters);
}

TEST(RunSettings, AddonFolderGoesIntoTheBase64ExtraValue)
{
    const std::string option = "/AddonDir \"C:\\addons\"";
    // QUJD is Base64 for "ABC". The value is decoded, the option is added after a space and the
    // result is encoded again in the same place, so /v still follows it. The folder's trailing
    // backslash is dropped, as one before the closing quote could be read as escaping it.
    ConfiguredApp existing(L"[main]\nSetupParams=/s -x QUJD /v\n", {L"-dlmaddondir", L"C:\\addons\\"});
    EXPECT_EQ(L"/s -x " + Widen(jvtlib::Base64Encode("ABC " + option)) + L" /v",
              existing.app.BuildSettings().setupParameters);

    // The switch is also found as /X, and its spelling is kept.
    ConfiguredApp upper(L"[main]\nSetupParams=/X QUJD\n", {L"-dlmaddondir", L"C:\\addons"});
    EXPECT_EQ(L"/X " + Widen(jvtlib::Base64Encode("ABC " + option)), upper.app.BuildSettings().setupParameters);

    // Without such a switch one is appended, with the separating space even when there were no
    // parameters. The launcher's own -dlmaddondir is not forwarded as an argument.
    ConfiguredApp none(L"", {L"-dlmaddondir", L"C:\\addons"});
    EXPECT_EQ(L" -x " + Widen(jvtlib::Base64Encode(option)), none.app.BuildSettings().setupParameters);
}

TEST(RunSettings, ForwardedArgumentsAreQuotedAndAppended)
{
    // Only the argument with a space gets quotes. The language option is passed on as well.
    ConfiguredApp run(L"", {L"/qb", L"a b", L"-l", L"de-DE"});
    EXPECT_EQ(L"/qb \"a b\" -l de-DE", run.app.BuildSettings().setupParameters);

    ConfiguredApp withParams(L"[main]\nSetupParams=/s\n", {L"x"});
    EXPECT_EQ(L"/s x", withParams.app.BuildSettings().setupParameters);

    // Switching the forwarding off drops /qb, but the add-on folder still reaches the setup.
    ConfiguredApp off(L"[main]\nForwardOwnParameters=0\n", {L"/qb", L"-dlmaddondir", L"C:\\a"});
    EXPECT_EQ(L" -x " + Widen(jvtlib::Base64Encode("/AddonDir \"C:\\a\"")), off.app.BuildSettings().setupParameters);
}

// Fails every dialog before its window exists, as an exhausted memory would in the font
// manager's template copy, and remembers which main window the framework had at that moment.
class FailingOccManager : public COccManager
{
public:
    explicit FailingOccManager(CWnd** mainWindowSeen) : m_mainWindowSeen(mainWindowSeen) {}

    const DLGTEMPLATE* PreCreateDialog(_AFX_OCC_DIALOG_INFO*, const DLGTEMPLATE*) override
    {
        *m_mainWindowSeen = AfxGetThread()->m_pMainWnd;
        throw std::bad_alloc();
    }

private:
    CWnd** m_mainWindowSeen;
};

// Installs the failing manager for one test; afterwards dialogs are made as without one.
struct FailingDialogs
{
    explicit FailingDialogs(CWnd** mainWindowSeen) { AfxEnableControlContainer(new FailingOccManager(mainWindowSeen)); }
    ~FailingDialogs() { AfxEnableControlContainer(new COccManager); }
    FailingDialogs(const FailingDialogs&) = delete;
    FailingDialogs& operator=(const FailingDialogs&) = delete;
};

TEST(RunSettings, RunThatThrowsLeavesNoMainWindowBehind)
{
    // The shown and the hidden progress window.
    for (const wchar_t* level : {L"-qb", L"-qm"})
    {
        SCOPED_TRACE(testing::Message() << level);
        ConfiguredApp run(L"", {level});
        // Stays null if the failing manager is never reached, so the check below also proves that
        // the run got as far as creating its dialog.
        CWnd* mainWindowSeen = nullptr;
        {
            // The inner block ends the replacement before the checks, so dialogs work again by
            // then.
            const FailingDialogs failing(&mainWindowSeen);
            EXPECT_THROW(run.app.RunExtraction(), std::bad_alloc);
        }
        EXPECT_NE(nullptr, mainWindowSeen) << "the progress dialog is the main window while it runs";
        // The caller's error box and the framework's DestroyWindow would reach the destroyed dialog.
        EXPECT_EQ(nullptr, run.app.m_pMainWnd) << "the main window outlived the run's dialog";
    }
}

TEST(ExtractFolder, RandomNamesHaveTheirShape)
{
    // The names are random, so several are tried to make a wrong character more likely to show up.
    for (int i = 0; i < 20; ++i)
    {
        const std::wstring name = MakeRandomFolderName();
        // Three letters of prefix and eight random characters.
        ASSERT_EQ(11u, name.size());
        EXPECT_EQ(L"zbl", name.substr(0, 3));
        EXPECT_EQ(std::wstring::npos, name.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz0123456789"));
    }
}

TEST(ExtractFolder, InstallationFolderIsUnderTheTemporaryFolder)
{
    CApp app;
    ASSERT_TRUE(app.PrepareExtractFolder());
    CString temp;
    ASSERT_TRUE(GetTempPathText(temp));
    EXPECT_EQ(temp, app.m_extractFolder.substr(0, temp.size()));
    // The prefix follows the temporary path directly, so that path must already end with a
    // backslash.
    EXPECT_EQ(L"zbl", app.m_extractFolder.substr(temp.size(), 3));
}

TEST(ExtractFolder, ExtractOnlyFoldersAreMadeAbsolute)
{
    // Ends with a backslash as well, since the folder names are appended to it without one.
    const CString current = jvtlib::GetCurrentDir();
    CApp relative;
    relative.ParseArguments({L"-x", L"out"});
    ASSERT_TRUE(relative.PrepareExtractFolder());
    EXPECT_EQ(current + L"out", relative.m_extractFolder);

    CApp absolute;
    absolute.ParseArguments({L"-x", L"D:\\abs"});
    ASSERT_TRUE(absolute.PrepareExtractFolder());
    EXPECT_EQ(L"D:\\abs", absolute.m_extractFolder);

    CApp derived;
    // With no folder after -x the name is derived, so the expected sfx_tests depends on the file
    // name of the test program.
    derived.ParseArguments({L"-x"});
    ASSERT_TRUE(derived.PrepareExtractFolder());
    EXPECT_EQ(current + L"sfx_tests", derived.m_extractFolder);
}
} // namespace
