/*
 * Runs CSetupThread for real with cmd.exe, a missing program and a script, then checks which
 * messages it posts and what it leaves on disk. RunToTheEnd starts the thread, pumps messages
 * until the finished message arrives and waits for the thread to end. After that the tests read
 * what the window recorded: the exit code in finishedWParam and the SetupRunStatus in
 * finishedLParam. The extraction folder goes after an installer that was waited for and after a
 * failed start, but stays when a script was handed over.
 */
#include "SetupThread.h"

#include "RunTestSupport.h"

#include <jvtlib/io/FileException.h>
#include <jvtlib/io/Folders.h>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

namespace
{
using sfx_test::Exists;
using sfx_test::NotifyWindow;
using sfx_test::TempFolder;
using sfx_test::WriteAll;

// The message that ends the pumping. It is expected after a failed start too, so RunToTheEnd
// serves both outcomes.
const std::vector<UINT> kFinished = {WM_SETUP_FINISHED};
// The Windows Installer code for success with a restart still needed. Being neither 0 nor 1, it
// shows that the exit code is passed on as it is.
constexpr DWORD kRebootRequired = 3010;
constexpr ULONGLONG kDelayAfterInstallerMs = 1000;

class SetupThreadTest : public testing::Test
{
protected:
    // The extraction folder is a subfolder of m_root, so its deletion can be observed while m_root
    // remains for files that must outlive it.
    void SetUp() override
    {
        m_extractFolder = m_root / L"zblextract\\";
        ASSERT_TRUE(::CreateDirectoryW(m_extractFolder.c_str(), nullptr));
        WriteAll(m_extractFolder + L"payload.txt", "payload");
    }

    SetupThreadParams Params(const std::wstring& program, const std::wstring& arguments) const
    {
        SetupThreadParams params;
        params.notifyWindow = m_window.Get();
        params.extractFolder = m_extractFolder;
        params.program = program;
        params.arguments = arguments;
        return params;
    }

    // Pending messages are pumped once more after the thread has ended, so a message posted late
    // still lands in the list the tests compare. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void RunToTheEnd(const SetupThreadParams& params)
    {
        ASSERT_TRUE(m_thread.StartWithParams(params));
        ASSERT_TRUE(m_window.PumpUntilEnd(kFinished)) << "the setup thread posted no finished message";
        m_thread.Wait();
        NotifyWindow::PumpPending();
    }

    TempFolder m_root;
    std::wstring m_extractFolder;
    NotifyWindow m_window;
    // Declared last and therefore destroyed first, before the window it posts to and the folder it
    // works in.
    CSetupThread m_thread;
};

TEST_F(SetupThreadTest, WaitsForTheInstallerReportsItsExitCodeAndDeletesTheFolder)
{
    // Taken before the start, so the measured time covers the whole run, including the wait
    // between the installer's end and the deletion.
    const ULONGLONG start = ::GetTickCount64();
    RunToTheEnd(Params(jvtlib::GetSystemFolder() + L"cmd.exe", L"/c exit 3010"));

    EXPECT_EQ((std::vector<UINT>{WM_SETUP_STARTED, WM_SETUP_FINISHED}), m_window.messages);
    EXPECT_EQ(kRebootRequired, m_window.finishedWParam);
    EXPECT_EQ(static_cast<LPARAM>(SetupRunStatus::Ran), m_window.finishedLParam);
    EXPECT_GE(::GetTickCount64() - start, kDelayAfterInstallerMs) << "the folder goes a second after the installer";
    EXPECT_FALSE(Exists(m_extractFolder));
    EXPECT_EQ(nullptr, m_thread.GetException());
}

TEST_F(SetupThreadTest, FailedStartIsStoredAndTheFolderDeleted)
{
    // Neither the file nor its "product" folder exists, which is why either of two error codes is
    // accepted below.
    const std::wstring missing = m_extractFolder + L"product\\missing.exe";
    RunToTheEnd(Params(missing, L""));

    EXPECT_EQ((std::vector<UINT>{WM_SETUP_FINISHED}), m_window.messages) << "nothing started, nothing hidden";
    EXPECT_EQ(0u, m_window.finishedWParam);
    EXPECT_EQ(static_cast<LPARAM>(SetupRunStatus::Failed), m_window.finishedLParam);
    EXPECT_FALSE(Exists(m_extractFolder));

    const std::exception_ptr failure = m_thread.GetException();
    ASSERT_NE(nullptr, failure);
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const std::system_error& error)
    {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(0, std::string(error.what()).rfind("ShellExecuteEx failed", 0)) << error.what();
        EXPECT_TRUE(error.code().value() == ERROR_FILE_NOT_FOUND || error.code().value() == ERROR_PATH_NOT_FOUND)
            << error.code().value();
        const boost::filesystem::path* path = boost::get_error_info<jvtlib::tag_errinfo_path>(error);
        ASSERT_NE(nullptr, path);
        EXPECT_EQ(missing, path->wstring());
    }
}

TEST_F(SetupThreadTest, OtherFilesAreHandedToExplorerAndTheFolderIsKept)
{
    const std::wstring script = m_extractFolder + L"setup.cmd";
    // Placed outside the extraction folder, so the script's result doesn't depend on what happens
    // to that folder.
    const std::wstring marker = m_root / L"ran.txt";
    WriteAll(script, "@echo ran> \"" + std::string(marker.begin(), marker.end()) + "\"\r\n");
    RunToTheEnd(Params(script, L""));

    EXPECT_EQ((std::vector<UINT>{WM_SETUP_STARTED, WM_SETUP_FINISHED}), m_window.messages);
    EXPECT_EQ(0u, m_window.finishedWParam);
    EXPECT_EQ(static_cast<LPARAM>(SetupRunStatus::Ran), m_window.finishedLParam);
    EXPECT_TRUE(Exists(m_extractFolder + L"payload.txt")) << "Explorer may still need the files";

    // Explorer runs it on its own time.
    const ULONGLONG deadline = ::GetTickCount64() + sfx_test::kRunTimeoutMs;
    // The finished message doesn't say that the script has run, so the marker is polled every 50
    // ms until the deadline.
    while (!Exists(marker) && ::GetTickCount64() < deadline)
        ::Sleep(50);
    EXPECT_TRUE(Exists(marker)) << "the script did not run";
}

TEST_F(SetupThreadTest, StartsAgainAfterARun)
{
    RunToTheEnd(Params(jvtlib::GetSystemFolder() + L"cmd.exe", L"/c exit 7"));
    EXPECT_EQ(7u, m_window.finishedWParam);

    SetupThreadParams second = Params(jvtlib::GetSystemFolder() + L"cmd.exe", L"/c exit 3010");
    // The first run has already deleted the folder, so the second is given none.
    second.extractFolder.clear();
    // Drops the messages of the first run, so the list holds only those of the second.
    m_window.messages.clear();
    RunToTheEnd(second);
    EXPECT_EQ(kRebootRequired, m_window.finishedWParam);
}

} // namespace
