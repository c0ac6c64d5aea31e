#include <jvtlib/io/MsiFolderProperties.h>

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/WindowsVersion.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

const std::vector<CString> kExpectedNames = {
    L"AdminToolsFolder", L"AppDataFolder", L"CommonAppDataFolder", L"CommonFiles6432Folder",
    L"CommonFiles64Folder", L"CommonFilesFolder", L"DesktopFolder", L"FavoritesFolder", L"FontsFolder",
    L"LocalAppDataFolder", L"MyPicturesFolder", L"PersonalFolder", L"ProgramFiles6432Folder",
    L"ProgramFiles64Folder", L"ProgramFilesFolder", L"ProgramMenuFolder", L"SendToFolder", L"StartMenuFolder",
    L"StartupFolder", L"System16Folder", L"System64Folder", L"SystemFolder", L"TempFolder", L"TemplateFolder",
    L"WIX_DIR_ADMINTOOLS", L"WIX_DIR_ALTSTARTUP", L"WIX_DIR_CDBURN_AREA", L"WIX_DIR_COMMON_ADMINTOOLS",
    L"WIX_DIR_COMMON_ALTSTARTUP", L"WIX_DIR_COMMON_DOCUMENTS", L"WIX_DIR_COMMON_FAVORITES",
    L"WIX_DIR_COMMON_MUSIC", L"WIX_DIR_COMMON_PICTURES", L"WIX_DIR_COMMON_VIDEO", L"WIX_DIR_COOKIES",
    L"WIX_DIR_DESKTOP", L"WIX_DIR_HISTORY", L"WIX_DIR_INTERNET_CACHE", L"WIX_DIR_MYMUSIC",
    L"WIX_DIR_MYPICTURES", L"WIX_DIR_MYVIDEO", L"WIX_DIR_NETHOOD", L"WIX_DIR_PERSONAL", L"WIX_DIR_PRINTHOOD",
    L"WIX_DIR_PROFILE", L"WIX_DIR_RECENT", L"WIX_DIR_RESOURCES", L"WindowsFolder", L"WindowsVolume",
};

// Names that have no folder on any machine.
const std::vector<CString> kAlwaysEmpty = {L"System16Folder", L"System64Folder", L"WindowsVolume"};

TEST(MsiFolderProperties, ListsEveryNameInOrdinalOrder)
{
    const std::vector<CString> names = jvtlib::ListFolderProperties();
    EXPECT_EQ(kExpectedNames, names);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

struct CsidlCase
{
    const wchar_t* name;
    int csidl;
};

TEST(MsiFolderProperties, FixedRowsNameTheirShellFolders)
{
    // The ones that are easy to mix up: 0 is a real folder, and the two admin-tools rows differ.
    const CsidlCase cases[] = {
        {L"WIX_DIR_DESKTOP", CSIDL_DESKTOP},
        {L"DesktopFolder", CSIDL_DESKTOPDIRECTORY},
        {L"AdminToolsFolder", CSIDL_COMMON_ADMINTOOLS},
        {L"WIX_DIR_ADMINTOOLS", CSIDL_ADMINTOOLS},
        {L"PersonalFolder", CSIDL_PERSONAL},
        {L"ProgramFilesFolder", CSIDL_PROGRAM_FILES},
        {L"CommonFilesFolder", CSIDL_PROGRAM_FILES_COMMON},
        {L"WindowsFolder", CSIDL_WINDOWS},
        {L"SystemFolder", jvtlib::kNoCsidl},
        {L"TempFolder", jvtlib::kNoCsidl},
    };
    for (const bool wow64 : {false, true})
    {
        const jvtlib::MsiFolderTable table = jvtlib::MakeMsiFolderTable(wow64);
        EXPECT_EQ(kExpectedNames.size(), table.size());
        for (const CsidlCase& testCase : cases)
        {
            SCOPED_TRACE(testing::Message() << testCase.name << (wow64 ? " wow64" : ""));
            ASSERT_EQ(1u, table.count(testCase.name));
            EXPECT_EQ(testCase.csidl, table.at(testCase.name).csidl);
            EXPECT_EQ(nullptr, table.at(testCase.name).environmentVariable);
        }
    }
}

TEST(MsiFolderProperties, WithoutWow64The6432FoldersAreThe32BitOnes)
{
    const jvtlib::MsiFolderTable table = jvtlib::MakeMsiFolderTable(false);
    EXPECT_EQ(CSIDL_PROGRAM_FILES, table.at(L"ProgramFiles6432Folder").csidl);
    EXPECT_EQ(CSIDL_PROGRAM_FILES_COMMON, table.at(L"CommonFiles6432Folder").csidl);
    for (const wchar_t* name : {L"ProgramFiles64Folder", L"CommonFiles64Folder"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(jvtlib::kNoCsidl, table.at(name).csidl);
        EXPECT_EQ(nullptr, table.at(name).environmentVariable);
        EXPECT_EQ(L"", jvtlib::ResolveFolderProperty(table, name, FALSE));
    }
    EXPECT_EQ(jvtlib::ResolveFolderProperty(table, L"ProgramFilesFolder", FALSE),
              jvtlib::ResolveFolderProperty(table, L"ProgramFiles6432Folder", FALSE));
    EXPECT_EQ(jvtlib::ResolveFolderProperty(table, L"CommonFilesFolder", FALSE),
              jvtlib::ResolveFolderProperty(table, L"CommonFiles6432Folder", FALSE));
}

// Sets environment variables for one test and restores what was there before.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const wchar_t* name, const wchar_t* value) : m_name(name)
    {
        const DWORD required = ::GetEnvironmentVariableW(name, nullptr, 0);
        if (required != 0)
        {
            std::wstring previous(required, L'\0');
            previous.resize(::GetEnvironmentVariableW(name, previous.data(), required));
            m_previous = previous;
        }
        ::SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(m_name.c_str(), m_previous ? m_previous->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::wstring m_name;
    std::optional<std::wstring> m_previous;
};

TEST(MsiFolderProperties, UnderWow64The64BitFoldersComeFromTheEnvironment)
{
    const jvtlib::MsiFolderTable table = jvtlib::MakeMsiFolderTable(true);
    const ScopedEnvironment programs(L"ProgramW6432", L"D:\\Programs 64");
    const ScopedEnvironment common(L"CommonProgramW6432", L"D:\\Programs 64\\Common\\");
    EXPECT_EQ(L"D:\\Programs 64\\", jvtlib::ResolveFolderProperty(table, L"ProgramFiles64Folder", FALSE));
    EXPECT_EQ(L"D:\\Programs 64\\", jvtlib::ResolveFolderProperty(table, L"ProgramFiles6432Folder", FALSE));
    EXPECT_EQ(L"D:\\Programs 64\\Common\\", jvtlib::ResolveFolderProperty(table, L"CommonFiles64Folder", FALSE));
    EXPECT_EQ(L"D:\\Programs 64\\Common\\", jvtlib::ResolveFolderProperty(table, L"CommonFiles6432Folder", FALSE));
    // The 32-bit folder still comes from the shell.
    EXPECT_EQ(jvtlib::GetSpecialFolderPath(CSIDL_PROGRAM_FILES, FALSE),
              jvtlib::ResolveFolderProperty(table, L"ProgramFilesFolder", FALSE));
}

TEST(MsiFolderProperties, UnsetVariableGivesEmptyText)
{
    const jvtlib::MsiFolderTable table = jvtlib::MakeMsiFolderTable(true);
    const ScopedEnvironment unset(L"ProgramW6432", nullptr);
    const ScopedEnvironment empty(L"CommonProgramW6432", L"");
    EXPECT_EQ(L"", jvtlib::ResolveFolderProperty(table, L"ProgramFiles6432Folder", FALSE));
    EXPECT_EQ(L"", jvtlib::ResolveFolderProperty(table, L"CommonFiles6432Folder", FALSE));
}

TEST(MsiFolderProperties, UnknownOrMiscasedNamesGiveEmptyText)
{
    for (const wchar_t* name : {L"personalfolder", L"PERSONALFOLDER", L"NoSuchFolder", L"", L"[PersonalFolder]"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(L"", jvtlib::ResolveFolderProperty(name, FALSE));
    }
}

TEST(MsiFolderProperties, EveryNameResolvesOnThisMachine)
{
    const jvtlib::FolderPropertyMap folders = jvtlib::ResolveAllFolderProperties();
    std::vector<CString> names;
    for (const auto& folder : folders)
        names.push_back(folder.first);
    EXPECT_EQ(kExpectedNames, names);

    for (const auto& [name, path] : folders)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(jvtlib::ResolveFolderProperty(name, FALSE), path);
        if (std::find(kAlwaysEmpty.begin(), kAlwaysEmpty.end(), name) != kAlwaysEmpty.end())
        {
            EXPECT_EQ(L"", path);
            continue;
        }
        // The shell may name a folder that does not exist yet (Wine's CD burning area), so
        // only the form of the path is checked; an empty one is a folder this machine lacks.
        if (path.empty())
            continue;
        EXPECT_FALSE(jvtlib::IsRelativePath(path.c_str())) << path;
        ASSERT_GE(path.size(), 3u);
        EXPECT_EQ(L'\\', path.back());
        EXPECT_NE(L'\\', path[path.size() - 2]) << path;
    }
}

TEST(MsiFolderProperties, CommonFoldersAreFoundOnThisMachine)
{
    const jvtlib::FolderPropertyMap folders = jvtlib::ResolveAllFolderProperties();
    const struct
    {
        const wchar_t* name;
        int csidl;
    } cases[] = {
        {L"PersonalFolder", CSIDL_PERSONAL},     {L"AppDataFolder", CSIDL_APPDATA},
        {L"LocalAppDataFolder", CSIDL_LOCAL_APPDATA}, {L"CommonAppDataFolder", CSIDL_COMMON_APPDATA},
        {L"ProgramFilesFolder", CSIDL_PROGRAM_FILES}, {L"WindowsFolder", CSIDL_WINDOWS},
        {L"WIX_DIR_DESKTOP", CSIDL_DESKTOP},     {L"WIX_DIR_PROFILE", CSIDL_PROFILE},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        wchar_t expected[MAX_PATH] = {};
        ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, expected, testCase.csidl, FALSE));
        EXPECT_EQ(std::wstring(expected) + L"\\", folders.at(testCase.name));
    }
    EXPECT_EQ(jvtlib::GetSystemFolder(), folders.at(L"SystemFolder"));
    EXPECT_EQ(jvtlib::GetTempFolder(), folders.at(L"TempFolder"));
    EXPECT_FALSE(folders.at(L"SystemFolder").empty());
    EXPECT_FALSE(folders.at(L"TempFolder").empty());
    // The 64-bit folders exist whenever Windows is 64-bit, also for a 64-bit process.
    if (jvtlib::IsWindows64Bit())
    {
        EXPECT_FALSE(folders.at(L"ProgramFiles64Folder").empty());
        EXPECT_EQ(folders.at(L"ProgramFiles64Folder"), folders.at(L"ProgramFiles6432Folder"));
    }
}

} // namespace
