/*
 * Checks how a launch method is chosen from the system version and flags, and that real child
 * processes behave alike whichever method starts them. The fixture gives each test a fresh
 * temporary folder and runs the command interpreter as the child. Most launch tests loop over the
 * same flag cases and ask ChooseLaunchMethod what to expect where the two methods differ. A
 * child's working folder is learned by letting it write the folder to a file and reading that
 * back.
 */
#include <jvtlib/sys/LaunchProcess.h>

#include <jvtlib/io/Folders.h>
#include <jvtlib/sys/Handle.h>

#include <gtest/gtest.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

using jvtlib::LaunchMethod;
using jvtlib::LaunchProcessFlags;

constexpr DWORD kChildTimeoutMs = 60000;
constexpr DWORD kExpectedExitCode = 7;
constexpr wchar_t kExitParameters[] = L"/c exit 7";

// Windows XP is 5.1.
constexpr jvtlib::OsVersion kWindowsXpVersion = 0x50001;

struct MethodCase
{
    jvtlib::OsVersion version;
    LaunchProcessFlags flags;
    LaunchMethod expected;
};

TEST(ChooseLaunchMethod, UsesTheShellFromWindowsVistaOnUnlessForced)
{
    // ForceCreateProcess wins over both other flags, on old and new systems. RunAs alone does not
    // bring in the shell before Vista, while ForceShellExecute does. Version 0 counts as older
    // than Vista and so launches directly.
    const MethodCase cases[] = {
        {kWindowsXpVersion, jvtlib::LaunchDefault, LaunchMethod::Direct},
        {0, jvtlib::LaunchDefault, LaunchMethod::Direct},
        {kWindowsXpVersion, jvtlib::RunAs, LaunchMethod::Direct},
        {kWindowsXpVersion, jvtlib::ForceShellExecute, LaunchMethod::Shell},
        {kWindowsXpVersion, jvtlib::ForceCreateProcess | jvtlib::ForceShellExecute, LaunchMethod::Direct},
        {jvtlib::kWindowsVistaVersion, jvtlib::LaunchDefault, LaunchMethod::Shell},
        {jvtlib::kWindowsVistaVersion, jvtlib::RunAs, LaunchMethod::Shell},
        {jvtlib::kWindowsVistaVersion, jvtlib::ForceCreateProcess | jvtlib::RunAs, LaunchMethod::Direct},
        {jvtlib::MakeOsVersion(10, 0), jvtlib::ForceCreateProcess, LaunchMethod::Direct},
    };
    for (const MethodCase& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << testCase.version << " flags " << testCase.flags);
        EXPECT_EQ(testCase.expected, jvtlib::ChooseLaunchMethod(testCase.version, testCase.flags));
    }
}

TEST(GetFolderOfPath, KeepsEverythingUpToTheLastBackslash)
{
    EXPECT_EQ(L"C:\\a\\", jvtlib::GetFolderOfPath(L"C:\\a\\b.exe"));
    // A path that ends in a backslash is already a folder and comes back whole; without any
    // backslash the result is empty.
    EXPECT_EQ(L"C:\\a\\b\\", jvtlib::GetFolderOfPath(L"C:\\a\\b\\"));
    EXPECT_EQ(L"", jvtlib::GetFolderOfPath(L"setup.exe"));
    EXPECT_EQ(L"", jvtlib::GetFolderOfPath(L""));
    EXPECT_EQ(L"\\", jvtlib::GetFolderOfPath(L"\\x"));
}

class LaunchProcessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(L"jvt-launch-%%%%-%%%%");
        boost::filesystem::create_directories(m_folder);
        m_commandInterpreter = jvtlib::GetSystemFolder() + L"cmd.exe";
        wchar_t current[MAX_PATH] = {};
        ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, current));
        // Some tests move the current directory into the temporary folder, and it belongs to the
        // whole process, so TearDown has to put it back.
        m_previousDirectory = current;
    }

    // The directory is restored before the folder is deleted, because Windows does not remove a
    // folder that is a process's current directory. The error code overload keeps a failed cleanup
    // from throwing.
    void TearDown() override
    {
        ::SetCurrentDirectoryW(m_previousDirectory.c_str());
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_folder, ignored);
    }

    static DWORD WaitForExitCode(HANDLE process)
    {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, kChildTimeoutMs));
        // If reading the exit code fails, this value remains, and it matches neither the 0 nor the
        // 7 that callers expect.
        DWORD exitCode = STILL_ACTIVE;
        EXPECT_TRUE(::GetExitCodeProcess(process, &exitCode));
        return exitCode;
    }

    // The shell path leaves hThread null; UniqueHandle takes null as empty, so the same call
    // serves both launch methods.
    static void CloseHandles(const PROCESS_INFORMATION& info)
    {
        const jvtlib::UniqueHandle thread(info.hThread);
        const jvtlib::UniqueHandle process(info.hProcess);
    }

    // Runs "cd" in the child and returns the folder it printed, lower case.
    std::wstring ChildWorkingFolder(const wchar_t* file, const wchar_t* directory, LaunchProcessFlags flags)
    {
        const boost::filesystem::path output = m_folder / L"cwd.txt";
        // The output path is absolute, so the file lands in the test folder wherever the child
        // runs, and quoted in case the temporary path has blanks.
        const std::wstring parameters = L"/c cd > \"" + output.wstring() + L"\"";
        PROCESS_INFORMATION info = {};
        if (!jvtlib::LaunchProcess(nullptr, file, parameters.c_str(), &info, directory, SW_HIDE, flags))
        {
            ADD_FAILURE() << "launch failed with " << ::GetLastError();
            return std::wstring();
        }
        // The child must have ended before the file is read, or the text could be missing or cut
        // short.
        EXPECT_EQ(0u, WaitForExitCode(info.hProcess));
        CloseHandles(info);

        std::ifstream stream(output.string(), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::string printed((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // Removes the line break that cd prints after the folder.
        boost::algorithm::trim(printed);
        return boost::algorithm::to_lower_copy(std::wstring(printed.begin(), printed.end()));
    }

    static std::wstring WithoutTrailingBackslash(std::wstring folder)
    {
        if (folder.size() > 3 && folder.back() == L'\\')
            folder.pop_back();
        return boost::algorithm::to_lower_copy(folder);
    }

    boost::filesystem::path m_folder;
    std::wstring m_commandInterpreter;
    std::wstring m_previousDirectory;
};

struct FlagsCase
{
    const char* name;
    LaunchProcessFlags flags;
};

// Under Wine "runas" starts the program without asking, so every path can run here.
constexpr FlagsCase kFlagCases[] = {
    {"CreateProcess", jvtlib::ForceCreateProcess},
    {"default", jvtlib::LaunchDefault},
    {"shell", jvtlib::ForceShellExecute},
    {"runas", jvtlib::RunAs},
};

TEST_F(LaunchProcessTest, ChildExitCodeComesThroughTheProcessHandle)
{
    for (const FlagsCase& testCase : kFlagCases)
    {
        SCOPED_TRACE(testCase.name);
        PROCESS_INFORMATION info = {};
        ASSERT_TRUE(jvtlib::LaunchProcess(nullptr, m_commandInterpreter.c_str(), kExitParameters, &info, nullptr,
                                          SW_HIDE, testCase.flags))
            << ::GetLastError();
        ASSERT_NE(nullptr, info.hProcess);
        EXPECT_EQ(kExpectedExitCode, WaitForExitCode(info.hProcess));
        // A direct launch fills the whole structure, while a launch through the shell yields a
        // process handle and nothing else.
        if (jvtlib::ChooseLaunchMethod(jvtlib::GetOsVersion(), testCase.flags) == LaunchMethod::Direct)
        {
            EXPECT_NE(nullptr, info.hThread);
            EXPECT_NE(0u, info.dwProcessId);
            EXPECT_NE(0u, info.dwThreadId);
        }
        else
        {
            EXPECT_EQ(nullptr, info.hThread);
            EXPECT_EQ(0u, info.dwProcessId);
            EXPECT_EQ(0u, info.dwThreadId);
        }
        CloseHandles(info);
    }
}

TEST_F(LaunchProcessTest, StartsWithoutProcessInformation)
{
    for (const FlagsCase& testCase : kFlagCases)
    {
        SCOPED_TRACE(testCase.name);
        // With no structure to fill there is no handle to wait on, so only the launch result is
        // checked.
        EXPECT_TRUE(jvtlib::LaunchProcess(nullptr, m_commandInterpreter.c_str(), L"/c exit 0", nullptr, nullptr,
                                          SW_HIDE, testCase.flags))
            << ::GetLastError();
    }
}

TEST_F(LaunchProcessTest, AbsoluteFileRunsInItsOwnFolder)
{
    // Moves the current directory away from the system folder, so a child that merely inherited it
    // would fail the comparison.
    ASSERT_TRUE(::SetCurrentDirectoryW(m_folder.c_str()));
    const std::wstring expected = WithoutTrailingBackslash(jvtlib::GetSystemFolder());
    for (const FlagsCase& testCase : kFlagCases)
    {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(expected, ChildWorkingFolder(m_commandInterpreter.c_str(), nullptr, testCase.flags));
    }
}

TEST_F(LaunchProcessTest, RelativeFileRunsInTheCurrentDirectory)
{
    ASSERT_TRUE(::SetCurrentDirectoryW(m_folder.c_str()));
    // Reads the folder back from the system instead of using m_folder, so that both sides of the
    // comparison have the spelling the system reports.
    const std::wstring expected = WithoutTrailingBackslash(jvtlib::GetCurrentDir());
    for (const FlagsCase& testCase : kFlagCases)
    {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(expected, ChildWorkingFolder(L"cmd.exe", nullptr, testCase.flags));
    }
}

TEST_F(LaunchProcessTest, GivenDirectoryWins)
{
    // The temporary folder is neither the program's own folder nor the current directory, so only
    // the directory argument can lead the child there.
    const std::wstring expected = WithoutTrailingBackslash(m_folder.wstring());
    for (const FlagsCase& testCase : kFlagCases)
    {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(expected, ChildWorkingFolder(m_commandInterpreter.c_str(), m_folder.c_str(), testCase.flags));
    }
}

TEST_F(LaunchProcessTest, MissingProgramFailsWithItsError)
{
    const std::wstring missing = (m_folder / L"missing.exe").wstring();
    for (const FlagsCase& testCase : kFlagCases)
    {
        SCOPED_TRACE(testCase.name);
        PROCESS_INFORMATION info = {};
        ::SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(jvtlib::LaunchProcess(nullptr, missing.c_str(), L"", &info, nullptr, SW_HIDE, testCase.flags));
        const DWORD error = ::GetLastError();
        // The exact code is required only of a direct launch; through the shell any error will do,
        // as long as the success value set before the call has been replaced.
        if (jvtlib::ChooseLaunchMethod(jvtlib::GetOsVersion(), testCase.flags) == LaunchMethod::Direct)
            EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
        else
            EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), error);
        EXPECT_EQ(nullptr, info.hProcess);
    }
}

} // namespace
