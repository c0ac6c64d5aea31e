/*
 * Runs CExtractThread on real archives and checks both the messages it sends to a window and what
 * it leaves on disk. RunExtraction starts the thread, pumps messages until an end message comes,
 * waits for the thread and returns the last message. The tests then compare the messages, progress
 * values, questions and error that NotifyWindow gathered with the files below a temporary folder.
 * Answers to the password and overwrite questions have to be set in the window before the run,
 * because they are asked for while the messages are pumped.
 */
#include "ExtractThread.h"

#include "LogCapture.h"
#include "RunTestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using sfx_test::ArchivePath;
using sfx_test::Exists;
using sfx_test::NotifyWindow;
using sfx_test::ReadAll;
using sfx_test::TempFolder;
using sfx_test::WriteAll;

// The messages that can end a run. RunExtraction both stops at them and counts them, so a new kind
// of end message has to be added here too.
const std::vector<UINT> kEndMessages = {WM_EXTRACT_DONE, WM_EXTRACT_CANCELLED, WM_EXTRACT_FAILED};
const char kReadmeContent[] = "hello from the archive\r\n";
constexpr std::uintmax_t kTextFileSize = 300000;
constexpr std::uintmax_t kRandomFileSize = 3000000;
// 4 * 2^20 = 4194304 bytes. The prefix test places an archive 4096 bytes beyond this to see it
// missed.
constexpr std::size_t kSearchLimit = std::size_t(4) << 20;

// Gives 0 for a missing or unreadable file instead of throwing, so a file that was not extracted
// shows up as a failed size comparison.
std::uintmax_t FileSize(const std::wstring& path)
{
    boost::system::error_code error;
    const std::uintmax_t size = boost::filesystem::file_size(boost::filesystem::path(path), error);
    return error ? 0 : size;
}

// Compares whole names, so a folder is found only with its trailing backslash, as in "sub\".
bool Contains(const std::vector<std::wstring>& items, const std::wstring& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

class ExtractThreadTest : public testing::Test
{
protected:
    // The extraction folder as the settings give it: with a trailing backslash.
    std::wstring Target(const std::wstring& name = L"target") const { return m_root / name + L"\\"; }

    // Runs one extraction to its end; checks that exactly one end message came and that it
    // was the last message of the run.
    UINT RunExtraction(NotifyWindow& window, const std::wstring& archive, const std::wstring& target,
                       bool deleteOnFailure = true)
    {
        ExtractThreadParams params;
        params.notifyWindow = window.Get();
        params.archivePath = archive;
        params.extractFolder = target;
        params.deleteOnFailure = deleteOnFailure;
        // Set before the start, since messages may come as soon as the thread runs; the window's
        // folderExistedDuringError depends on it.
        window.watchedFolder = target;
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning UINT does not allow.
        EXPECT_TRUE(m_thread.StartExtract(params));
        EXPECT_TRUE(window.PumpUntilEnd(kEndMessages)) << "no end message";
        // The thread has to be over before the last pump. Only then can nothing more be queued, so
        // a second end message, or any message after the end, is picked up by PumpPending and
        // fails the checks below.
        m_thread.Wait();
        NotifyWindow::PumpPending();

        // Summed over all kinds: one WM_EXTRACT_DONE and one WM_EXTRACT_CANCELLED in the same run
        // give 2 and fail, though each came only once.
        std::size_t ends = 0;
        for (const UINT end : kEndMessages)
            ends += window.Count(end);
        EXPECT_EQ(1u, ends) << "exactly one end message";
        // back() on an empty vector is undefined. The 0 is no end message, so the caller's
        // comparison fails as well.
        if (window.messages.empty())
            return 0;
        const UINT last = window.messages.back();
        EXPECT_NE(kEndMessages.end(), std::find(kEndMessages.begin(), kEndMessages.end(), last))
            << "the end message comes last";
        return last;
    }

    // A failed or cancelled run ends with these messages (progress left out).
    static std::vector<UINT> Tail(const NotifyWindow& window, std::size_t count)
    {
        const std::vector<UINT> all = window.WithoutProgress();
        // The count is limited to the number of messages there are. With one message and a count
        // of 3 the result is that one message, and the comparison fails with readable output
        // instead of the iterator running past the start.
        return std::vector<UINT>(all.end() - static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end());
    }

    // Declared before m_thread: members are destroyed in reverse order, so the thread object goes
    // first, while the folder object still exists.
    TempFolder m_root;
    CExtractThread m_thread;
};

TEST_F(ExtractThreadTest, ExtractsEveryCompressionMethod)
{
    const wchar_t* const archives[] = {L"plain.7z", L"ppmd.7z", L"bcj2.7z"};
    for (const wchar_t* archive : archives)
    {
        SCOPED_TRACE(testing::Message() << archive);
        NotifyWindow window;
        // A folder per archive, named after it, so files left by one run cannot satisfy the checks
        // of the next.
        const std::wstring target = Target(archive);
        ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_DONE), RunExtraction(window, ArchivePath(archive), target));

        EXPECT_EQ(kReadmeContent, ReadAll(target + L"readme.txt"));
        EXPECT_EQ(kTextFileSize, FileSize(target + L"sub\\text.txt"));
        EXPECT_EQ(0u, window.Count(WM_EXTRACT_ERROR));
        EXPECT_EQ(0u, window.Count(WM_EXTRACT_CLEANUP));
        // Needed before all_of, which is true for an empty range.
        ASSERT_FALSE(window.progress.empty());
        EXPECT_TRUE(std::all_of(window.progress.begin(), window.progress.end(),
                                [](std::uint32_t perMille) { return perMille <= 1000; }));
        // The prepared items are names relative to the extraction folder, with a trailing
        // backslash marking folders. They belong to the latest run of the thread object.
        const std::vector<std::wstring>& items = m_thread.GetPreparedItems();
        EXPECT_TRUE(Contains(items, L"readme.txt"));
        EXPECT_TRUE(Contains(items, L"sub\\"));
        EXPECT_TRUE(Contains(items, L"sub\\text.txt"));
    }
}

TEST_F(ExtractThreadTest, ExtractsFoldersAndLargeFilesWithProgress)
{
    NotifyWindow window;
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_DONE), RunExtraction(window, ArchivePath(L"plain.7z"), Target()));

    EXPECT_EQ(kRandomFileSize, FileSize(Target() + L"big\\random.bin"));
    EXPECT_TRUE(Exists(Target() + L"emptydir"));
    EXPECT_TRUE(Contains(m_thread.GetPreparedItems(), L"emptydir\\"));
    EXPECT_GT(window.progress.size(), 1u);
    // Equal neighbours pass; a value lower than the one before it does not. Progress may stand
    // still but not go back.
    EXPECT_TRUE(std::is_sorted(window.progress.begin(), window.progress.end()));
}

// The present time as a FILETIME value (100 ns units).
std::uint64_t Now()
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 bits is
    // undefined.
    return (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// Works for folders as well as files. A failure gives 0, which lies before any start time and so
// fails the caller's lower bound.
std::uint64_t LastWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

TEST_F(ExtractThreadTest, EveryItemCarriesTheTimeOfItsExtractionInWholeSeconds)
{
    // One second in the 100 ns units of FILETIME.
    constexpr std::uint64_t kSecond = 10000000;
    // The test archives hold times from 2001. Every folder of plain.7z is an item of its own;
    // evil.7z has only files, some renamed ("C_", absolute names), in folders 7-Zip makes.
    const struct
    {
        const wchar_t* archive;
        bool foldersAreItems;
    } cases[] = {{L"plain.7z", true}, {L"evil.7z", false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.archive);
        NotifyWindow window;
        const std::wstring target = Target(test.archive);
        // Rounded down to a whole second because the items carry whole seconds. With a start at
        // 5.3 s and an item written at 5.7 s, the item says 5.0 s; compared with 5.3 it would look
        // too old, compared with 5.0 it passes.
        const std::uint64_t start = Now() / kSecond * kSecond;
        ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_DONE), RunExtraction(window, ArchivePath(test.archive), target));
        const std::uint64_t end = Now();

        std::size_t checked = 0;
        for (boost::filesystem::recursive_directory_iterator it{boost::filesystem::path{target}}, last; it != last;
             ++it)
        {
            // Folders that are not items of the archive get their time from the file system,
            // fractions of a second included, so they would fail the whole-second check.
            if (!test.foldersAreItems && boost::filesystem::is_directory(it->path()))
                continue;
            SCOPED_TRACE(it->path().string());
            const std::uint64_t written = LastWriteTime(it->path().wstring());
            EXPECT_LE(start, written);
            EXPECT_GE(end, written);
            EXPECT_EQ(0u, written % kSecond);
            ++checked;
        }
        // Keeps the test from passing when the loop found few items or none.
        EXPECT_GE(checked, 4u);
    }
}

TEST_F(ExtractThreadTest, AsksForThePasswordOnceForAllEncryptedItems)
{
    NotifyWindow window;
    window.password = L"secret";
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_DONE), RunExtraction(window, ArchivePath(L"encrypted.7z"), Target()));

    // Two encrypted files are read below, yet the password is asked for once: the first answer
    // serves the whole archive.
    EXPECT_EQ(1, window.passwordRequests);
    EXPECT_EQ(kReadmeContent, ReadAll(Target() + L"readme.txt"));
    EXPECT_EQ("second file\r\n", ReadAll(Target() + L"second.txt"));
}

// The headers of this archive are readable, so it opens without a password and a wrong one shows
// only when the data is decoded. That looks the same as broken data, hence ArchiveDamaged and no
// second question.
TEST_F(ExtractThreadTest, WrongPasswordFailsAsDamagedWithoutAskingAgain)
{
    NotifyWindow window;
    window.password = L"wrong";
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_FAILED), RunExtraction(window, ArchivePath(L"encrypted.7z"), Target()));

    EXPECT_EQ(1, window.passwordRequests);
    EXPECT_EQ(ExtractErrorKind::ArchiveDamaged, window.error.kind);
    EXPECT_FALSE(Exists(Target()));
}

TEST_F(ExtractThreadTest, CancelledPasswordRequestCancelsAndRemovesTheFolder)
{
    // The window is given no password, which makes it cancel the request.
    NotifyWindow window;
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_CANCELLED), RunExtraction(window, ArchivePath(L"encrypted.7z"), Target()));

    EXPECT_EQ(0u, window.Count(WM_EXTRACT_ERROR));
    // The clean-up is announced before the end message, so whoever gets WM_EXTRACT_CANCELLED can
    // rely on the folder being dealt with already.
    EXPECT_EQ((std::vector<UINT>{WM_EXTRACT_CLEANUP, WM_EXTRACT_CANCELLED}), Tail(window, 2));
    EXPECT_FALSE(Exists(Target()));
}

TEST_F(ExtractThreadTest, DamagedArchivesFailAsDamagedAndRemoveTheFolder)
{
    // An archive with encrypted headers cannot be opened: no password is given for headers.
    const wchar_t* const archives[] = {L"damaged-data.7z", L"damaged-headers.7z", L"truncated.7z",
                                       L"encrypted-headers.7z"};
    for (const wchar_t* archive : archives)
    {
        SCOPED_TRACE(testing::Message() << archive);
        NotifyWindow window;
        // A password is at hand, so a request would be answered. That the count below stays 0
        // shows that none was made, even for the archive with encrypted headers.
        window.password = L"secret";
        const std::wstring target = Target(archive);
        ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_FAILED), RunExtraction(window, ArchivePath(archive), target));

        EXPECT_EQ(ExtractErrorKind::ArchiveDamaged, window.error.kind);
        // The HRESULT forms of two Win32 codes: 0x0D is ERROR_INVALID_DATA (13), 0x17 is ERROR_CRC
        // (23). Which one comes depends on how the damage is noticed.
        EXPECT_TRUE(window.error.code == 0x8007000Du || window.error.code == 0x80070017u) << std::hex << window.error.code;
        // The error goes out first, while the folder still exists, then the clean-up, then the
        // end. folderExistedDuringError below checks the first step of this order from the disk
        // side.
        EXPECT_EQ((std::vector<UINT>{WM_EXTRACT_ERROR, WM_EXTRACT_CLEANUP, WM_EXTRACT_FAILED}), Tail(window, 3));
        EXPECT_TRUE(window.folderExistedDuringError) << "the record comes before the clean-up";
        EXPECT_FALSE(Exists(target));
        EXPECT_EQ(0, window.passwordRequests);
    }
}

TEST_F(ExtractThreadTest, ExtractOnlyKeepsTheFolderAfterAFailure)
{
    NotifyWindow window;
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_FAILED),
              RunExtraction(window, ArchivePath(L"damaged-data.7z"), Target(), /*deleteOnFailure*/ false));

    // With deleteOnFailure off there is no clean-up and no message about one, but the error is
    // still reported.
    EXPECT_EQ(0u, window.Count(WM_EXTRACT_CLEANUP));
    EXPECT_EQ(1u, window.Count(WM_EXTRACT_ERROR));
    EXPECT_TRUE(Exists(Target()));
}

TEST_F(ExtractThreadTest, CancelAfterAnArchiverMessageIsStillACancel)
{
    // A file where the archive has the folder "emptydir": 7-Zip reports that it cannot create
    // it and goes on; the overwrite question for readme.txt, which comes later, is cancelled.
    const std::wstring target = Target();
    ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
    WriteAll(target + L"emptydir", "blocks the folder");
    WriteAll(target + L"readme.txt", "old");
    NotifyWindow window;
    // Only the overwrite question is answered with Cancel. The blocked "emptydir" raises no
    // question, so exactly one is counted below.
    window.overwriteAnswer = OverwriteAnswer::Cancel;
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_CANCELLED), RunExtraction(window, ArchivePath(L"plain.7z"), target))
        << window.error.message;

    EXPECT_EQ(1u, window.overwriteQuestions.size());
    // The archiver's earlier message about "emptydir" must not turn the cancel into a failure: no
    // error is reported for it.
    EXPECT_EQ(0u, window.Count(WM_EXTRACT_ERROR));
    EXPECT_EQ((std::vector<UINT>{WM_EXTRACT_CLEANUP, WM_EXTRACT_CANCELLED}), Tail(window, 2));
    EXPECT_FALSE(Exists(target));
}

TEST_F(ExtractThreadTest, StopRequestCancelsAndRemovesTheFolder)
{
    NotifyWindow window;
    // Stops from the progress callback, so the run is certainly under way. The progress test shows
    // that plain.7z gives more than one progress value, which leaves work to be cut short.
    window.onProgress = [this](std::uint32_t) { m_thread.Stop(false); };
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_CANCELLED), RunExtraction(window, ArchivePath(L"plain.7z"), Target()));

    EXPECT_EQ(0u, window.Count(WM_EXTRACT_ERROR));
    EXPECT_EQ((std::vector<UINT>{WM_EXTRACT_CLEANUP, WM_EXTRACT_CANCELLED}), Tail(window, 2));
    EXPECT_FALSE(Exists(Target()));

    // The next run starts with the stop flag cleared.
    NotifyWindow again;
    // Uses the same thread object and the same folder as the cancelled run, so it also shows that
    // nothing of that run stands in the way.
    EXPECT_EQ(static_cast<UINT>(WM_EXTRACT_DONE), RunExtraction(again, ArchivePath(L"ppmd.7z"), Target()));
}

TEST_F(ExtractThreadTest, NamesThatLeaveTheFolderAreWrittenInsideIt)
{
    // "../evil.txt" would land exactly here.
    const std::wstring outside = m_root / L"evil.txt";
    WriteAll(outside, "original");
    // An old time is set so that a rewrite would be noticed even if the content came out the same.
    boost::filesystem::last_write_time(boost::filesystem::path(outside), std::time_t(946684800));  // 2000-01-01

    NotifyWindow window;
    // Names that point outside are no error: the run ends as done, with the files moved inside.
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_DONE), RunExtraction(window, ArchivePath(L"evil.7z"), Target()));

    EXPECT_EQ("original", ReadAll(outside));
    EXPECT_EQ(std::time_t(946684800), boost::filesystem::last_write_time(boost::filesystem::path(outside)));
    // Counts the direct entries of the root, so a stray file or folder under any other name is
    // caught too.
    std::size_t rootEntries = 0;
    for (boost::filesystem::directory_iterator it(boost::filesystem::path(m_root.Path())), end; it != end; ++it)
        ++rootEntries;
    EXPECT_EQ(2u, rootEntries) << "only the extraction folder and the file that was there";

    EXPECT_EQ("parent\r\n", ReadAll(Target() + L"evil.txt"));
    EXPECT_EQ("drive\r\n", ReadAll(Target() + L"C_\\evil.txt"));
    EXPECT_EQ("inside\r\n", ReadAll(Target() + L"inside.txt"));
    // The exact place of the absolute name is left open; it only has to be somewhere below the
    // extraction folder, so the whole tree is searched.
    bool absoluteFound = false;
    for (boost::filesystem::recursive_directory_iterator it{boost::filesystem::path{Target()}}, end; it != end; ++it)
        absoluteFound = absoluteFound || it->path().filename() == L"absolute.txt";
    EXPECT_TRUE(absoluteFound) << "an absolute name is kept below the extraction folder";
}

TEST_F(ExtractThreadTest, FindsTheArchiveBehindAPrefixWithinFourMebibytes)
{
    const std::string archive = ReadAll(ArchivePath(L"ppmd.7z"));
    ASSERT_FALSE(archive.empty());
    struct Case
    {
        std::size_t prefixSize;
        UINT expected;
    };
    // The first prefix is 1048576 bytes, within the limit. The second is 4194304 + 4096 = 4198400
    // bytes, so the archive begins beyond the range searched and the file counts as damaged.
    const Case cases[] = {
        {1 << 20, WM_EXTRACT_DONE},
        {kSearchLimit + 4096, WM_EXTRACT_FAILED},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "prefix " << testCase.prefixSize);
        // A launcher: code, then the archive, then a signature.
        const std::wstring package = m_root / (L"package-" + std::to_wstring(testCase.prefixSize) + L".exe");
        // The 4096 bytes after the archive show that data behind its end does not keep it from
        // being opened.
        WriteAll(package, std::string(testCase.prefixSize, 'M') + archive + std::string(4096, 'S'));
        NotifyWindow window;
        // The prefix size in the folder name keeps the two cases apart.
        const std::wstring target = Target(L"from-package-" + std::to_wstring(testCase.prefixSize));
        ASSERT_EQ(testCase.expected, RunExtraction(window, package, target));
        if (testCase.expected == WM_EXTRACT_DONE)
            EXPECT_EQ(kReadmeContent, ReadAll(target + L"readme.txt"));
        else
            EXPECT_EQ(ExtractErrorKind::ArchiveDamaged, window.error.kind);
    }
}

TEST_F(ExtractThreadTest, MissingArchiveFailsWithTheArchiversText)
{
    NotifyWindow window;
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_FAILED), RunExtraction(window, m_root / L"missing.7z", Target()));

    // A missing file is kept apart from a damaged one, and the text has to name the file so that
    // the user can tell which is meant.
    EXPECT_EQ(ExtractErrorKind::OtherError, window.error.kind);
    EXPECT_NE(std::wstring::npos, window.error.message.find(L"missing.7z")) << window.error.message;
    EXPECT_FALSE(Exists(Target()));
}

TEST_F(ExtractThreadTest, TargetThatIsAFileFailsWithTheShellCodeAndKeepsTheFile)
{
    // The same path as Target() without its trailing backslash, so the folder cannot be created.
    const std::wstring file = m_root / L"target";
    WriteAll(file, "not a folder");
    NotifyWindow window;
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_FAILED), RunExtraction(window, ArchivePath(L"ppmd.7z"), Target()));

    EXPECT_EQ(ExtractErrorKind::SystemError, window.error.kind);
    EXPECT_NE(0u, window.error.code);
    // A failure HRESULT has its top bit set and would be far above 0xFFFF.
    EXPECT_LE(window.error.code, 0xFFFFu) << "a Win32 code, not an HRESULT";
    EXPECT_EQ(Target(), window.error.filePath);
    // The clean-up is on by default in RunExtraction, yet a file standing where the folder should
    // be is not removed.
    EXPECT_EQ("not a folder", ReadAll(file));
}

TEST_F(ExtractThreadTest, ExistingFilesFollowTheOverwriteAnswer)
{
    struct Case
    {
        OverwriteAnswer answer;
        UINT expectedEnd;
        const char* expectedContent;  // null: the folder is gone
    };
    // No and NoToAll look alike here, as do Yes and YesToAll, because only readme.txt exists
    // beforehand and so one question is asked in each case. Cancel takes the folder away together
    // with the old file in it.
    const Case cases[] = {
        {OverwriteAnswer::No, WM_EXTRACT_DONE, "old"},
        {OverwriteAnswer::NoToAll, WM_EXTRACT_DONE, "old"},
        {OverwriteAnswer::YesToAll, WM_EXTRACT_DONE, kReadmeContent},
        {OverwriteAnswer::Yes, WM_EXTRACT_DONE, kReadmeContent},
        {OverwriteAnswer::Cancel, WM_EXTRACT_CANCELLED, nullptr},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(testCase.answer));
        // A folder per answer, so each case begins with nothing but the old readme.txt.
        const std::wstring target = Target(L"overwrite-" + std::to_wstring(static_cast<int>(testCase.answer)));
        ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
        WriteAll(target + L"readme.txt", "old");

        NotifyWindow window;
        window.overwriteAnswer = testCase.answer;
        ASSERT_EQ(testCase.expectedEnd, RunExtraction(window, ArchivePath(L"ppmd.7z"), target));

        ASSERT_EQ(1u, window.overwriteQuestions.size());
        EXPECT_EQ(target + L"readme.txt", window.overwriteQuestions.front());
        if (testCase.expectedContent != nullptr)
            EXPECT_EQ(testCase.expectedContent, ReadAll(target + L"readme.txt"));
        else
            EXPECT_FALSE(Exists(target));
    }
}

TEST_F(ExtractThreadTest, QuestionThatReachesNoWindowFailsInsteadOfReadingAnAnswer)
{
    // SendMessageW gives 0 for either; 0 is also the overwrite question's Yes. A window that is
    // gone is what the dialog leaves between the end of its loop and the end of the extraction.
    HWND gone = jvtlib_test::MakeGoneWindowHandle();
    // A null handle would merely repeat the first case.
    ASSERT_NE(nullptr, gone);
    struct Case
    {
        const char* name;
        HWND window;
    };
    const Case cases[] = {
        {"no window given", nullptr},
        {"its window gone", gone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExtractThreadParams params;
        params.notifyWindow = c.window;
        // The folder has to outlive the failed run, or the old readme.txt could not be read
        // afterwards.
        params.deleteOnFailure = false;
        params.archivePath = ArchivePath(L"ppmd.7z");
        // In the second round this folder is still there from the first, so creating it again may
        // fail; readme.txt is written anew either way.
        params.extractFolder = Target(L"overwrite");
        ::CreateDirectoryW(params.extractFolder.c_str(), nullptr);
        WriteAll(params.extractFolder + L"readme.txt", "old");
        sfx_test::LogCapture capture;
        ASSERT_TRUE(m_thread.StartExtract(params));
        // Waiting without pumping is enough, as no live window takes part. RunExtraction cannot be
        // used here because it needs one.
        m_thread.Wait();
        EXPECT_EQ("old", ReadAll(params.extractFolder + L"readme.txt")) << "nobody said Yes";
        EXPECT_TRUE(capture.Contains(L"4|The overwrite question gave no answer: no window took it")) << capture.Text();

        params.archivePath = ArchivePath(L"encrypted.7z");
        params.extractFolder = Target(L"password");
        ASSERT_TRUE(m_thread.StartExtract(params));
        m_thread.Wait();
        EXPECT_TRUE(capture.Contains(L"4|The password question gave no answer: no window took it")) << capture.Text();
        // Without a password the run stops before the first item, so the list is empty and no
        // longer holds the names of the overwrite run.
        EXPECT_EQ(std::vector<std::wstring>{}, m_thread.GetPreparedItems()) << "nothing was extracted";
    }
}

TEST_F(ExtractThreadTest, CancelledPasswordStopsBeforeTheFirstItemWhereAFailedOneReportsIt)
{
    // 7-Zip stops at once after an aborted request; after a password that was given and failed
    // (an empty one here) it first reports the item as damaged.
    struct Answer
    {
        const char* name;
        const wchar_t* password;  // null: the request is cancelled
        UINT expectedEnd;
    };
    const Answer answers[] = {
        {"cancelled", nullptr, WM_EXTRACT_CANCELLED},
        {"empty password", L"", WM_EXTRACT_FAILED},
    };
    std::vector<std::vector<std::wstring>> preparedByAnswer;
    for (const Answer& answer : answers)
    {
        SCOPED_TRACE(answer.name);
        NotifyWindow window;
        window.password = answer.password;
        ASSERT_EQ(answer.expectedEnd, RunExtraction(window, ArchivePath(L"encrypted.7z"), Target(L"answered")));
        // Copied after each run, because the next run of the same thread object has a list of its
        // own.
        preparedByAnswer.push_back(m_thread.GetPreparedItems());
    }
    // The indexes follow the order of the answers above. Both entries exist, since a run with an
    // unexpected end has left the test already.
    ASSERT_EQ(std::vector<std::wstring>{}, preparedByAnswer[0]);
    ASSERT_EQ(std::vector<std::wstring>{L"readme.txt"}, preparedByAnswer[1]);
}

TEST_F(ExtractThreadTest, ArchiverMessageEndsTheRunAsOtherErrorWithItsText)
{
    // A folder with a file in it where the archive has a file: 7-Zip cannot replace it.
    const std::wstring target = Target();
    ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((target + L"readme.txt").c_str(), nullptr));
    // The inner file keeps the folder from being empty, so it cannot simply be removed to make
    // room for the file.
    WriteAll(target + L"readme.txt\\inner.txt", "blocks");
    NotifyWindow window;
    // With Yes the archiver goes on to the replacement, and it is this attempt that fails.
    window.overwriteAnswer = OverwriteAnswer::Yes;
    ASSERT_EQ(static_cast<UINT>(WM_EXTRACT_FAILED), RunExtraction(window, ArchivePath(L"ppmd.7z"), target));

    EXPECT_EQ(ExtractErrorKind::OtherError, window.error.kind);
    // A message of the archiver has no system code, so the code stays 0 and the text alone carries
    // the reason.
    EXPECT_EQ(0u, window.error.code);
    EXPECT_NE(std::wstring::npos, window.error.message.find(L"readme.txt")) << window.error.message;
}

} // namespace
