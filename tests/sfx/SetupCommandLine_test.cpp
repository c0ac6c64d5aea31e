/*
 * Checks how BuildSetupThreadParams turns the settings of a run into the program, arguments and
 * values file path for the setup thread. The fixture lays out a temporary extraction folder,
 * Settings points at it, and the tests change single settings and compare the returned parameters.
 * No setup thread is started, so the files matter only for finding the program. Executables and
 * packages take different routes: an executable is run directly, a package is handed to
 * msiexec.exe.
 */
#include "SetupCommandLine.h"

#include "RunTestSupport.h"

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/Paths.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
using sfx_test::TempFolder;
using sfx_test::WriteAll;

// An arbitrary value, not a real window. The tests only check that it comes back unchanged in
// notifyWindow.
const HWND kDialog = reinterpret_cast<HWND>(0x1234);

// Settings of a run whose extraction folder is a real folder (with a trailing backslash),
// holding setup.exe, product\only-in-product.exe and package.msi.
class SetupCommandLineTest : public testing::Test
{
protected:
    // The prefix names the temporary folder, so a derived fixture can repeat the same layout under
    // a path with blanks.
    explicit SetupCommandLineTest(const std::wstring& prefix = L"jvt-setup-line") : m_folder(prefix) {}

    // Each name exists in exactly one place, so the expected path shows which location was chosen.
    // If only-in-product.exe also lay directly in the extraction folder, the fallback to
    // "product\" would go untested.
    void SetUp() override
    {
        m_extractFolder = m_folder.Path() + L"\\";
        WriteAll(m_folder / L"setup.exe", "MZ");
        WriteAll(m_folder / L"package.msi", "msi");
        ASSERT_TRUE(::CreateDirectoryW((m_folder / L"product").c_str(), nullptr));
        WriteAll(m_folder / L"product\\only-in-product.exe", "MZ");
        ASSERT_TRUE(::CreateDirectoryW((m_folder / L"folder.exe").c_str(), nullptr));
    }

    // Fields not set here keep the defaults of SfxSettings. FindsTheSetupProgram relies on that
    // when it expects empty arguments and no values file.
    SfxSettings Settings(const wchar_t* setupFileName) const
    {
        SfxSettings settings;
        settings.extractFolder = m_extractFolder;
        settings.setupFileName = setupFileName;
        settings.culture = L"de-DE";
        settings.showCommand = SW_SHOWMINIMIZED;
        return settings;
    }

    TempFolder m_folder;
    std::wstring m_extractFolder;
};

TEST_F(SetupCommandLineTest, FindsTheSetupProgram)
{
    struct Case
    {
        const wchar_t* setupFileName;
        std::wstring expectedProgram;
    };
    // A relative name is tried in the extraction folder first: setup.exe is found there, while
    // only-in-product.exe is not and resolves below "product\". Drive and UNC paths are taken as
    // they stand, even though nothing here creates those files.
    const Case cases[] = {
        {L"setup.exe", m_extractFolder + L"setup.exe"},
        {L"only-in-product.exe", m_extractFolder + L"product\\only-in-product.exe"},
        // Found nowhere: the "product\" path, which then fails to start.
        {L"missing.exe", m_extractFolder + L"product\\missing.exe"},
        // A folder of that name is not the program.
        {L"folder.exe", m_extractFolder + L"product\\folder.exe"},
        {L"C:\\Tools\\setup.exe", L"C:\\Tools\\setup.exe"},
        {L"\\\\server\\share\\setup.exe", L"\\\\server\\share\\setup.exe"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << testCase.setupFileName);
        const SetupThreadParams params = BuildSetupThreadParams(kDialog, Settings(testCase.setupFileName));
        EXPECT_EQ(testCase.expectedProgram, params.program);
        EXPECT_EQ(kDialog, params.notifyWindow);
        EXPECT_EQ(m_extractFolder, params.extractFolder);
        EXPECT_EQ(SW_SHOWMINIMIZED, params.showCommand);
        EXPECT_EQ(L"", params.arguments);
        EXPECT_EQ(L"", params.valuesFilePath);
    }
}

// The arguments come in a fixed order, separated by single blanks: values file, culture, then the
// setup parameters. With everything switched on this gives "-m <folder>SetupValues.dat /l de-DE
// /q". Parts that are switched off leave no stray blank behind.
TEST_F(SetupCommandLineTest, BuildsTheArgumentsFromTheSettings)
{
    struct Case
    {
        const char* name;
        const wchar_t* setupFileName;
        bool forwardResourceData;
        bool valuesFileSuppressed;
        bool packageOffersLanguages;
        bool languageDialogAllowed;
        const wchar_t* setupParameters;
        std::wstring expectedArguments;
        bool expectValuesFile;
    };
    // The expected arguments hold this path without quotes, which is right only while the
    // temporary folder's path contains no blank.
    const std::wstring values = m_extractFolder + L"SetupValues.dat";
    // "-m" needs forwardResourceData and no suppression. "/l" needs forwardResourceData and both
    // language flags, but not the values file: the "culture" row suppresses the file and still
    // gets "/l de-DE", while "plain" has both flags set and gets nothing because forwarding is
    // off.
    const Case cases[] = {
        {"plain", L"setup.exe", false, false, true, true, L"", L"", false},
        {"parameters raw", L"setup.exe", false, false, false, false, L"/S -x \"a b\"", L"/S -x \"a b\"", false},
        {"values file", L"setup.exe", true, false, false, false, L"", L"-m " + values, true},
        {"values file suppressed", L"setup.exe", true, true, false, false, L"", L"", false},
        {"culture", L"setup.exe", true, true, true, true, L"", L"/l de-DE", false},
        {"culture without dialog", L"setup.exe", true, true, true, false, L"", L"", false},
        {"culture without languages", L"setup.exe", true, true, false, true, L"", L"", false},
        {"everything", L"setup.exe", true, false, true, true, L"/q", L"-m " + values + L" /l de-DE /q", true},
        {"not forwarded", L"setup.exe", false, false, true, true, L"/q", L"/q", false},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        SfxSettings settings = Settings(testCase.setupFileName);
        settings.forwardResourceData = testCase.forwardResourceData;
        settings.valuesFileSuppressed = testCase.valuesFileSuppressed;
        settings.packageOffersLanguages = testCase.packageOffersLanguages;
        settings.languageDialogAllowed = testCase.languageDialogAllowed;
        settings.setupParameters = testCase.setupParameters;
        const SetupThreadParams params = BuildSetupThreadParams(kDialog, settings);
        EXPECT_EQ(m_extractFolder + L"setup.exe", params.program);
        EXPECT_EQ(testCase.expectedArguments, params.arguments);
        EXPECT_EQ(testCase.expectValuesFile ? values : L"", params.valuesFilePath);
    }
}

TEST_F(SetupCommandLineTest, PackagesRunThroughMsiexecWithoutValuesOrCulture)
{
    // The extension decides, in either case, and "MS_" counts as a package as well. The last entry
    // is a full path to a file the fixture doesn't create, so its existence can't be a condition.
    const wchar_t* const packages[] = {L"package.msi", L"PACKAGE.MSI", L"C:\\Media\\Product.MS_"};
    for (const wchar_t* package : packages)
    {
        SCOPED_TRACE(testing::Message() << package);
        // The switches that would add "-m" and "/l" for an executable are turned on, so their
        // absence below is due to the package alone. Only the setup parameters follow the package
        // path.
        SfxSettings settings = Settings(package);
        settings.forwardResourceData = true;
        settings.packageOffersLanguages = true;
        settings.languageDialogAllowed = true;
        settings.setupParameters = L"REBOOT=ReallySuppress";
        const SetupThreadParams params = BuildSetupThreadParams(kDialog, settings);

        // A relative package is expected directly in the extraction folder, a full path unchanged.
        const std::wstring packagePath
            = jvtlib::IsRelativePath(package) ? m_extractFolder + package : std::wstring(package);
        EXPECT_EQ(jvtlib::GetSystemFolder() + L"msiexec.exe", params.program);
        EXPECT_EQ(L"/i " + packagePath + L" REBOOT=ReallySuppress", params.arguments);
        EXPECT_EQ(L"", params.valuesFilePath);
    }
}

// The same with blanks in the extraction folder: every path argument is quoted.
class SetupCommandLineWithBlanksTest : public SetupCommandLineTest
{
protected:
    // Only the folder name differs. The inherited SetUp creates the same files in it.
    SetupCommandLineWithBlanksTest() : SetupCommandLineTest(L"jvt setup line") {}
};

TEST_F(SetupCommandLineWithBlanksTest, QuotesPathsWithBlanks)
{
    SfxSettings settings = Settings(L"setup.exe");
    settings.forwardResourceData = true;
    // The quotes enclose the path alone; the switch before it stays outside them.
    EXPECT_EQ(L"-m \"" + m_extractFolder + L"SetupValues.dat\"", BuildSetupThreadParams(kDialog, settings).arguments);

    EXPECT_EQ(L"/i \"" + m_extractFolder + L"package.msi\"",
              BuildSetupThreadParams(kDialog, Settings(L"package.msi")).arguments);

    // The blank here comes from the package's own full path, not from the extraction folder.
    settings = Settings(L"C:\\Program Files\\setup.msi");
    EXPECT_EQ(L"/i \"C:\\Program Files\\setup.msi\"", BuildSetupThreadParams(kDialog, settings).arguments);
}

} // namespace
