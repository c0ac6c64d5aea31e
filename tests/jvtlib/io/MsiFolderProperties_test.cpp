/*
 * Checks the table that gives each installer folder property either a shell folder number or an
 * environment variable, and the path that each name resolves to. kRows states the expected table
 * for both widths of Windows, and kExpectedNames takes its names from it, so the order of kRows is
 * part of what is tested. Table tests pass the width to MakeMsiFolderTable and so do not depend on
 * the machine, while ScopedEnvironment swaps the variables that resolving reads. The last two
 * tests resolve the complete map on the running machine and compare it with single lookups, the
 * shell and the system and temp folder functions.
 */
#include <jvtlib/io/MsiFolderProperties.h>

#include <jvtlib/io/Folders.h>
#include <jvtlib/io/Paths.h>
#include <jvtlib/sys/WindowsVersion.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

using jvtlib::MsiFolderEntry;

// An entry has at most one source. The null variable name says that the path comes from the shell
// folder number.
constexpr MsiFolderEntry Shell(int csidl)
{
    return MsiFolderEntry{csidl, nullptr};
}
// The counterpart of Shell: kNoCsidl says that there is no shell folder to ask. Only the pointer
// is kept here, which is enough for the string literals in kRows.
constexpr MsiFolderEntry Variable(const wchar_t* name)
{
    return MsiFolderEntry{jvtlib::kNoCsidl, name};
}
// An entry with neither source. Its path need not be empty: SystemFolder and TempFolder have this
// entry in kRows, yet CommonFoldersAreFoundOnThisMachine expects a path for both.
constexpr MsiFolderEntry kNothing{};

// One row of the table as 32-bit and as 64-bit Windows build it.
struct ExpectedRow
{
    // For rows that do not depend on the width of Windows: one entry fills both columns.
    constexpr ExpectedRow(const wchar_t* name_, MsiFolderEntry both) : name(name_), on32Bit(both), on64Bit(both) {}
    // For rows that differ, with the 32-bit entry first. Swapped arguments would still compile, as
    // both have the same type.
    constexpr ExpectedRow(const wchar_t* name_, MsiFolderEntry on32Bit_, MsiFolderEntry on64Bit_)
        : name(name_), on32Bit(on32Bit_), on64Bit(on64Bit_)
    {
    }
    const wchar_t* name;
    MsiFolderEntry on32Bit;
    MsiFolderEntry on64Bit;
};

// Every row, in key order. The desktop, Start-menu and template rows are the all-users
// folders, as for a per-machine installation.
const ExpectedRow kRows[] = {
    {L"AdminToolsFolder", Shell(CSIDL_COMMON_ADMINTOOLS)},
    {L"AppDataFolder", Shell(CSIDL_APPDATA)},
    {L"CommonAppDataFolder", Shell(CSIDL_COMMON_APPDATA)},
    {L"CommonFiles6432Folder", Shell(CSIDL_PROGRAM_FILES_COMMON), Variable(L"CommonProgramW6432")},
    {L"CommonFiles64Folder", kNothing, Variable(L"CommonProgramW6432")},
    {L"CommonFilesFolder", Shell(CSIDL_PROGRAM_FILES_COMMON)},
    {L"DesktopFolder", Shell(CSIDL_COMMON_DESKTOPDIRECTORY)},
    {L"FavoritesFolder", Shell(CSIDL_FAVORITES)},
    {L"FontsFolder", Shell(CSIDL_FONTS)},
    {L"LocalAppDataFolder", Shell(CSIDL_LOCAL_APPDATA)},
    {L"MyPicturesFolder", Shell(CSIDL_MYPICTURES)},
    {L"PersonalFolder", Shell(CSIDL_PERSONAL)},
    {L"ProgramFiles6432Folder", Shell(CSIDL_PROGRAM_FILES), Variable(L"ProgramW6432")},
    {L"ProgramFiles64Folder", kNothing, Variable(L"ProgramW6432")},
    {L"ProgramFilesFolder", Shell(CSIDL_PROGRAM_FILES)},
    {L"ProgramMenuFolder", Shell(CSIDL_COMMON_PROGRAMS)},
    {L"SendToFolder", Shell(CSIDL_SENDTO)},
    {L"StartMenuFolder", Shell(CSIDL_COMMON_STARTMENU)},
    {L"StartupFolder", Shell(CSIDL_COMMON_STARTUP)},
    {L"System16Folder", kNothing},
    {L"System64Folder", kNothing},
    {L"SystemFolder", kNothing},
    {L"TempFolder", kNothing},
    {L"TemplateFolder", Shell(CSIDL_COMMON_TEMPLATES)},
    {L"WIX_DIR_ADMINTOOLS", Shell(CSIDL_ADMINTOOLS)},
    {L"WIX_DIR_ALTSTARTUP", Shell(CSIDL_ALTSTARTUP)},
    {L"WIX_DIR_CDBURN_AREA", Shell(CSIDL_CDBURN_AREA)},
    {L"WIX_DIR_COMMON_ADMINTOOLS", Shell(CSIDL_COMMON_ADMINTOOLS)},
    {L"WIX_DIR_COMMON_ALTSTARTUP", Shell(CSIDL_COMMON_ALTSTARTUP)},
    {L"WIX_DIR_COMMON_DOCUMENTS", Shell(CSIDL_COMMON_DOCUMENTS)},
    {L"WIX_DIR_COMMON_FAVORITES", Shell(CSIDL_COMMON_FAVORITES)},
    {L"WIX_DIR_COMMON_MUSIC", Shell(CSIDL_COMMON_MUSIC)},
    {L"WIX_DIR_COMMON_PICTURES", Shell(CSIDL_COMMON_PICTURES)},
    {L"WIX_DIR_COMMON_VIDEO", Shell(CSIDL_COMMON_VIDEO)},
    {L"WIX_DIR_COOKIES", Shell(CSIDL_COOKIES)},
    {L"WIX_DIR_DESKTOP", Shell(CSIDL_DESKTOP)},
    {L"WIX_DIR_HISTORY", Shell(CSIDL_HISTORY)},
    {L"WIX_DIR_INTERNET_CACHE", Shell(CSIDL_INTERNET_CACHE)},
    {L"WIX_DIR_MYMUSIC", Shell(CSIDL_MYMUSIC)},
    {L"WIX_DIR_MYPICTURES", Shell(CSIDL_MYPICTURES)},
    {L"WIX_DIR_MYVIDEO", Shell(CSIDL_MYVIDEO)},
    {L"WIX_DIR_NETHOOD", Shell(CSIDL_NETHOOD)},
    {L"WIX_DIR_PERSONAL", Shell(CSIDL_PERSONAL)},
    {L"WIX_DIR_PRINTHOOD", Shell(CSIDL_PRINTHOOD)},
    {L"WIX_DIR_PROFILE", Shell(CSIDL_PROFILE)},
    {L"WIX_DIR_RECENT", Shell(CSIDL_RECENT)},
    {L"WIX_DIR_RESOURCES", Shell(CSIDL_RESOURCES)},
    {L"WindowsFolder", Shell(CSIDL_WINDOWS)},
    {L"WindowsVolume", kNothing},
};

// Takes the names from kRows, so a new row needs no second list. The order is kept as written,
// because the tests compare the result element by element.
std::vector<CString> ExpectedNames()
{
    std::vector<CString> names;
    for (const ExpectedRow& row : kRows)
        names.push_back(row.name);
    return names;
}

// Must stay below kRows, since objects in one source file are initialised from top to bottom.
const std::vector<CString> kExpectedNames = ExpectedNames();

// Names that have no folder on any machine.
const std::vector<CString> kAlwaysEmpty = {L"System16Folder", L"System64Folder", L"WindowsVolume"};

// Ordinal order compares character codes, which decides two places in kRows. CommonFiles6432Folder
// precedes CommonFiles64Folder because '3' is less than 'F', and the WIX_DIR names precede
// WindowsFolder because 'I' (0x49) is less than 'i' (0x69).
TEST(MsiFolderProperties, ListsEveryNameInOrdinalOrder)
{
    const std::vector<CString> names = jvtlib::ListFolderProperties();
    EXPECT_EQ(kExpectedNames, names);
    // Checks the library's list for itself, so a row put in the wrong place in both the library
    // and kRows still fails.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// Turns the variable name into text, so that EXPECT_EQ compares characters and not the addresses
// of two literals. A null pointer becomes "(none)", which also keeps std::wstring from being built
// from null.
std::wstring VariableName(const MsiFolderEntry& entry)
{
    return entry.environmentVariable != nullptr ? entry.environmentVariable : L"(none)";
}

// Compares in both directions: the first inner loop finds missing or changed rows, the second
// finds rows that kRows does not have.
TEST(MsiFolderProperties, EveryRowNamesItsFolderAndNoOtherRowExists)
{
    for (const bool windows64Bit : {false, true})
    {
        SCOPED_TRACE(windows64Bit ? "64-bit Windows" : "32-bit Windows");
        const jvtlib::MsiFolderTable table = jvtlib::MakeMsiFolderTable(windows64Bit);
        for (const ExpectedRow& row : kRows)
        {
            SCOPED_TRACE(testing::Message() << row.name);
            const auto found = table.find(row.name);
            // A missing row is recorded and skipped, since found must not be dereferenced at the
            // end of the table. The loop goes on, so one run reports all missing rows.
            if (found == table.end())
            {
                ADD_FAILURE() << "row missing";
                continue;
            }
            // The column follows the width that the table was built for, not that of the running
            // Windows.
            const MsiFolderEntry& expected = windows64Bit ? row.on64Bit : row.on32Bit;
            EXPECT_EQ(expected.csidl, found->second.csidl);
            EXPECT_EQ(VariableName(expected), VariableName(found->second));
        }
        for (const auto& [name, entry] : table)
        {
            const bool expected = std::any_of(std::begin(kRows), std::end(kRows),
                                              [&](const ExpectedRow& row) { return name == row.name; });
            EXPECT_TRUE(expected) << "unexpected row " << name << " (CSIDL " << entry.csidl << ")";
        }
    }
}

// On 32-bit Windows the 6432 names fall back to the ordinary program folders, and the names for
// 64-bit folders stay in the table without a source. They resolve to empty text instead of being
// unknown to the table.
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
    // Equal folder numbers are not enough for a caller, so the resolved paths are compared as
    // well.
    EXPECT_EQ(jvtlib::ResolveFolderProperty(table, L"ProgramFilesFolder", FALSE),
              jvtlib::ResolveFolderProperty(table, L"ProgramFiles6432Folder", FALSE));
    EXPECT_EQ(jvtlib::ResolveFolderProperty(table, L"CommonFilesFolder", FALSE),
              jvtlib::ResolveFolderProperty(table, L"CommonFiles6432Folder", FALSE));
}

// Sets environment variables for one test and restores what was there before.
class ScopedEnvironment
{
public:
    // Saves the old value before setting the new one. A null value removes the variable for the
    // life of the object.
    ScopedEnvironment(const wchar_t* name, const wchar_t* value) : m_name(name)
    {
        // With no buffer the call returns the size needed, including the terminating null. An
        // existing but empty variable therefore gives 1, and 0 is left for a variable that is not
        // set.
        const DWORD required = ::GetEnvironmentVariableW(name, nullptr, 0);
        if (required != 0)
        {
            std::wstring previous(required, L'\0');
            // The second call returns the length without the terminating null, and resize cuts the
            // text to it. For the value "D:\x" required is 5 and the final length 4; without the
            // cut a null character would stay in the saved text.
            previous.resize(::GetEnvironmentVariableW(name, previous.data(), required));
            m_previous = previous;
        }
        ::SetEnvironmentVariableW(name, value);
    }
    // A variable that was not set before is removed again, because a null value deletes it.
    // Restoring it as empty text would leave a trace for later tests in this process.
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(m_name.c_str(), m_previous ? m_previous->c_str() : nullptr); }
    // A copy would restore the variable twice, the first time while the test may still need the
    // changed value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // An own copy of the name, as the destructor needs it after the constructor's argument may be
    // gone.
    std::wstring m_name;
    // No value means that the variable was not set, which differs from an empty value.
    std::optional<std::wstring> m_previous;
};

TEST(MsiFolderProperties, UnderWow64The64BitFoldersComeFromTheEnvironment)
{
    // The table is built before the variables change, so this also shows that it holds their names
    // and that the values are read when a property is resolved.
    const jvtlib::MsiFolderTable table = jvtlib::MakeMsiFolderTable(true);
    // One value lacks the trailing backslash and the other has it. Both must come out with exactly
    // one: "D:\Programs 64" gains it, and "D:\Programs 64\Common\" stays as it is.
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

// Covers a variable that is not set and one that is set to nothing. Neither may turn into a lone
// backslash, which would name the root of the current drive.
TEST(MsiFolderProperties, UnsetVariableGivesEmptyText)
{
    const jvtlib::MsiFolderTable table = jvtlib::MakeMsiFolderTable(true);
    const ScopedEnvironment unset(L"ProgramW6432", nullptr);
    const ScopedEnvironment empty(L"CommonProgramW6432", L"");
    EXPECT_EQ(L"", jvtlib::ResolveFolderProperty(table, L"ProgramFiles6432Folder", FALSE));
    EXPECT_EQ(L"", jvtlib::ResolveFolderProperty(table, L"CommonFiles6432Folder", FALSE));
}

// Names match exactly, including letter case and without the brackets of installer syntax. An
// unknown name is no error, so a caller can't tell it from a known folder that is empty.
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
    // The map keeps names whose folder is empty, and walks them in the same order as
    // ListFolderProperties.
    EXPECT_EQ(kExpectedNames, names);

    for (const auto& [name, path] : folders)
    {
        SCOPED_TRACE(name);
        // The map and a single lookup are two ways to the same path and must agree for every name.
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
        // Ends the test before the index below can go wrong. Three characters are the shortest
        // full path with a trailing backslash, such as "C:\".
        ASSERT_GE(path.size(), 3u);
        EXPECT_EQ(L'\\', path.back());
        // Together with the check above this demands exactly one backslash at the end; "C:\x\\"
        // would fail here.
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
        // SHGetSpecialFolderPathW takes no buffer size and expects room for MAX_PATH characters.
        wchar_t expected[MAX_PATH] = {};
        ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, expected, testCase.csidl, FALSE));
        // The backslash is added by hand to keep the expected value independent of the library's
        // own path functions. This fits folders below a drive root, for which the shell gives no
        // trailing backslash.
        EXPECT_EQ(std::wstring(expected) + L"\\", folders.at(testCase.name));
    }
    EXPECT_EQ(jvtlib::GetSystemFolder(), folders.at(L"SystemFolder"));
    EXPECT_EQ(jvtlib::GetTempFolder(), folders.at(L"TempFolder"));
    EXPECT_FALSE(folders.at(L"SystemFolder").empty());
    EXPECT_FALSE(folders.at(L"TempFolder").empty());
    // The 64-bit folders exist whenever Windows is 64-bit, also for a 64-bit process.
    if (jvtlib::IsWindows64Bit())
    {
        // On 64-bit Windows both names must lead to the same folder, the counterpart of the 32-bit
        // case above. The at() calls throw for a missing name and so fail the test.
        EXPECT_FALSE(folders.at(L"ProgramFiles64Folder").empty());
        EXPECT_EQ(folders.at(L"ProgramFiles64Folder"), folders.at(L"ProgramFiles6432Folder"));
    }
}

} // namespace
