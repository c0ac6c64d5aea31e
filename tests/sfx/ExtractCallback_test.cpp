// 7-Zip's headers first: they must precede <windows.h>.
#include "ExtractCallback.h"

#include "ExtractThread.h"
#include "LogCapture.h"
#include "RunTestSupport.h"

#include <jvtlib/sys/Handle.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
using sfx_test::NotifyWindow;
using sfx_test::TempFolder;

// An HRESULT starting with 0x8007 carries a Win32 error code in its low word: here 0x0D is
// ERROR_INVALID_DATA, and below 0x17 is ERROR_CRC and 0x70 is ERROR_DISK_FULL. The cast is needed
// because the literals do not fit a signed 32-bit value.
constexpr HRESULT kDataErrorResult = static_cast<HRESULT>(0x8007000DL);
constexpr HRESULT kCrcErrorResult = static_cast<HRESULT>(0x80070017L);
constexpr HRESULT kDiskFullResult = static_cast<HRESULT>(0x80070070L);
constexpr wchar_t kExistingFile[] = L"C:\\x\\a.txt";

// A callback bound to a thread whose notify window and extraction folder are the test's: a
// finished run (of a missing archive, in extract-only mode) leaves both set on the thread.
class ExtractCallbackTest : public testing::Test
{
protected:
    // The order matters: start the run, wait for its end, deliver what it posted, then clear the
    // record. Without the wait, a late message of that run could turn up in the middle of a test.
    void SetUp() override
    {
        ExtractThreadParams params;
        params.notifyWindow = m_window.Get();
        params.archivePath = m_folder / L"missing.7z";
        params.extractFolder = m_folder / L"target\\";
        ASSERT_TRUE(m_thread.StartExtract(params));
        m_thread.Wait();
        NotifyWindow::PumpPending();
        m_window.messages.clear();
        // A new 7-Zip object starts with a reference count of 0. Assigning it to the smart pointer
        // takes the first reference, so the raw pointer must not be released or used after that
        // one is gone. It is kept to reach methods outside the interface.
        m_callback = new MyExtractCallback(m_thread);
        m_reference = m_callback;
    }

    // The archiver's question about one existing file.
    HRESULT AskOverwrite(Int32& answer)
    {
        // Times and sizes of both files are passed as null, so the callback has to manage without
        // them. The caller's answer variable is handed straight through, which lets a test see
        // whether it was written.
        return m_callback->AskOverwrite(kExistingFile, nullptr, nullptr, L"a.txt", nullptr, nullptr, &answer);
    }

    TempFolder m_folder;
    NotifyWindow m_window;
    CExtractThread m_thread;
    MyExtractCallback* m_callback = nullptr;
    // Declared last and therefore destroyed first: the callback is released while the thread and
    // the window it works with still exist.
    CMyComPtr<IFolderArchiveExtractCallback> m_reference;
};

TEST_F(ExtractCallbackTest, SetTotalRefusesTotalsTheDiskCannotHold)
{
    EXPECT_EQ(S_OK, m_callback->SetTotal(0));
    // 2 to the power of 62 bytes is about 4.6 million terabytes, beyond the free space of a test
    // machine.
    EXPECT_EQ(kDiskFullResult, m_callback->SetTotal(UInt64(1) << 62));
    // The reserve added to this total would wrap around to a tiny number.
    EXPECT_EQ(kDiskFullResult, m_callback->SetTotal(std::numeric_limits<UInt64>::max()));
}

TEST_F(ExtractCallbackTest, StopRequestAbortsProgressCallsAndAsksNothingMore)
{
    // The stop is requested before the first call, so each method has to notice it by itself.
    m_thread.Stop(false);
    EXPECT_EQ(E_ABORT, m_callback->SetTotal(1000));
    const UInt64 completed = 10;
    EXPECT_EQ(E_ABORT, m_callback->SetCompleted(&completed));

    // A run that was asked to stop (its dialog failed, say) must not raise another question.
    Int32 answer = -1;
    EXPECT_EQ(E_ABORT, AskOverwrite(answer));
    jvtlib::UniqueBstr password;
    EXPECT_EQ(E_ABORT, m_callback->CryptoGetTextPassword(password.put()));
    // Delivers anything still in the queue, so a question that was posted would be counted by the
    // checks below.
    NotifyWindow::PumpPending();
    EXPECT_TRUE(m_window.overwriteQuestions.empty());
    EXPECT_EQ(0, m_window.passwordRequests);
}

TEST_F(ExtractCallbackTest, ProgressIsSentInPerMilleOnlyWithATotal)
{
    const UInt64 half = 5000;
    EXPECT_EQ(S_OK, m_callback->SetTotal(0));
    // With a total of 0 there is nothing to divide by, so the call succeeds and reports nothing.
    EXPECT_EQ(S_OK, m_callback->SetCompleted(&half));
    EXPECT_TRUE(m_window.progress.empty()) << "no progress without a total";

    EXPECT_EQ(S_OK, m_callback->SetTotal(10000));
    EXPECT_EQ(S_OK, m_callback->SetCompleted(&half));
    // A null count is accepted and sends nothing, which is why the list below has a single value.
    EXPECT_EQ(S_OK, m_callback->SetCompleted(nullptr));
    // 5000 of 10000 is 500 per mille. No messages are pumped before this check, so the window must
    // have received the value during the call itself.
    EXPECT_EQ(std::vector<std::uint32_t>{500}, m_window.progress);
}

TEST_F(ExtractCallbackTest, OverwriteRepliesBecomeArchiverAnswers)
{
    struct Case
    {
        OverwriteAnswer reply;
        HRESULT result;
        Int32 answer;
    };
    // Cancel has no counterpart among the archiver's answers: it becomes E_ABORT and the answer is
    // not written. A reply outside the enumeration, here 7, is read as No, so the existing file is
    // kept.
    const Case cases[] = {
        {OverwriteAnswer::Yes, S_OK, NOverwriteAnswer::kYes},
        {OverwriteAnswer::YesToAll, S_OK, NOverwriteAnswer::kYesToAll},
        {OverwriteAnswer::No, S_OK, NOverwriteAnswer::kNo},
        {OverwriteAnswer::NoToAll, S_OK, NOverwriteAnswer::kNoToAll},
        {OverwriteAnswer::Cancel, E_ABORT, -1},
        {static_cast<OverwriteAnswer>(7), S_OK, NOverwriteAnswer::kNo},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "reply " << static_cast<int>(testCase.reply));
        m_window.overwriteAnswer = testCase.reply;
        Int32 answer = -1;
        EXPECT_EQ(testCase.result, AskOverwrite(answer));
        EXPECT_EQ(testCase.answer, answer);
        // The question shows the full path of the existing file, not the short name passed beside
        // it.
        EXPECT_EQ(kExistingFile, m_window.overwriteQuestions.back());
    }
}

TEST_F(ExtractCallbackTest, OperationResultsBecomeHresults)
{
    using namespace NArchive::NExtract::NOperationResult;
    struct Case
    {
        Int32 operationResult;
        HRESULT expected;
    };
    // An unsupported method and a CRC error have results of their own; the other known failures, a
    // wrong password among them, share the data error. A number outside the known set, here 42,
    // gives E_UNEXPECTED.
    const Case cases[] = {
        {kOK, S_OK},
        {kUnsupportedMethod, E_NOTIMPL},
        {kDataError, kDataErrorResult},
        {kCRCError, kCrcErrorResult},
        {kUnavailable, kDataErrorResult},
        {kUnexpectedEnd, kDataErrorResult},
        {kDataAfterEnd, kDataErrorResult},
        {kIsNotArc, kDataErrorResult},
        {kHeadersError, kDataErrorResult},
        {kWrongPassword, kDataErrorResult},
        {42, E_UNEXPECTED},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "operation result " << testCase.operationResult);
        EXPECT_EQ(testCase.expected, m_callback->SetOperationResult(testCase.operationResult, 0));
    }
}

TEST_F(ExtractCallbackTest, PasswordIsAskedUntilOneIsGivenAndThenKept)
{
    // Asks once and returns the text, with the result passed out by reference. The UniqueBstr
    // frees the string at the end, so the text is copied first. "<null>" keeps a missing string
    // apart from an empty one, which a plain conversion would not.
    const auto ask = [this](HRESULT& result) {
        jvtlib::UniqueBstr password;
        result = m_callback->CryptoGetTextPassword(password.put());
        return password ? std::wstring(password.get(), ::SysStringLen(password.get())) : std::wstring(L"<null>");
    };
    HRESULT result = E_FAIL;

    // An empty password is passed on as a success but not stored, so the next request asks the
    // window again.
    m_window.password = L"";
    EXPECT_EQ(L"", ask(result));
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(1, m_window.passwordRequests);

    m_window.password = L"secret";
    EXPECT_EQ(L"secret", ask(result));
    EXPECT_EQ(2, m_window.passwordRequests) << "an empty password is asked again";

    // The window has no password to give now, so getting "secret" once more proves that the stored
    // one was used.
    m_window.password = nullptr;
    EXPECT_EQ(L"secret", ask(result));
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(2, m_window.passwordRequests) << "a given password is kept";
}

TEST_F(ExtractCallbackTest, CancelledPasswordRequestAborts)
{
    BSTR password = nullptr;
    EXPECT_EQ(E_ABORT, m_callback->CryptoGetTextPassword(&password));
    // The output stays null on an abort, so the caller has nothing to free.
    EXPECT_EQ(nullptr, password);
}

TEST_F(ExtractCallbackTest, QuestionThatCouldNotBeAskedFailsWithItsReasonInsteadOfCancelling)
{
    const HRESULT failures[] = {HRESULT_FROM_WIN32(ERROR_CLASS_DOES_NOT_EXIST), E_OUTOFMEMORY};
    for (const HRESULT failure : failures)
    {
        SCOPED_TRACE(testing::Message() << std::hex << failure);
        // The window reports why it could not ask. The callback returns that code unchanged, since
        // E_ABORT would look like a decision of the user.
        m_window.questionFailure = failure;
        jvtlib::UniqueBstr password;
        EXPECT_EQ(failure, m_callback->CryptoGetTextPassword(password.put()));
        EXPECT_EQ(nullptr, password.get());
        Int32 answer = -1;
        EXPECT_EQ(failure, AskOverwrite(answer));
        // The answer is left alone on failure, so a caller cannot take it for a reply.
        EXPECT_EQ(-1, answer);
    }
    EXPECT_EQ(2, m_window.passwordRequests) << "no password was kept: each request asked";
}

TEST_F(ExtractCallbackTest, ReplyWithoutAnAnswerFailsTheQuestionInsteadOfReadingYesOrCancel)
{
    // The framework replies 0 for a handler that threw; 0 is also OverwriteAnswer::Yes.
    m_window.repliesNothing = true;
    // Started before the questions, since each of them must leave its own line.
    sfx_test::LogCapture capture;
    Int32 answer = -1;
    EXPECT_EQ(E_FAIL, AskOverwrite(answer));
    EXPECT_EQ(-1, answer);
    jvtlib::UniqueBstr password;
    EXPECT_EQ(E_FAIL, m_callback->CryptoGetTextPassword(password.put())) << "not E_ABORT: nobody cancelled";
    // One question of each kind: an unusable reply is not followed by a second attempt.
    EXPECT_EQ(1u, m_window.overwriteQuestions.size());
    EXPECT_EQ(1, m_window.passwordRequests);
    EXPECT_TRUE(capture.Contains(L"4|The overwrite question gave no answer: its window replied 0")) << capture.Text();
    EXPECT_TRUE(capture.Contains(L"4|The password question gave no answer: its window replied 0")) << capture.Text();
}

TEST_F(ExtractCallbackTest, PasswordIsReachableThroughQueryInterface)
{
    CMyComPtr<ICryptoGetTextPassword> password;
    // The archiver finds password support by asking the callback for this interface. The smart
    // pointer owns the new reference and releases it.
    EXPECT_EQ(S_OK, m_reference.QueryInterface(IID_ICryptoGetTextPassword, &password));
    EXPECT_NE(nullptr, password);
    CMyComPtr<IArchiveExtractCallback> other;
    // An interface that the callback does not offer must be refused with this code, which is how
    // COM callers learn that it is missing.
    EXPECT_EQ(E_NOINTERFACE, m_reference.QueryInterface(IID_IArchiveExtractCallback, &other));
}

TEST_F(ExtractCallbackTest, MessageErrorStopsTheArchiverAndKeepsTheText)
{
    // The failure code tells the archiver to stop. The text is stored as well, because the code
    // alone would not say what went wrong.
    EXPECT_EQ(E_FAIL, m_callback->MessageError(L"Cannot open output file"));
    EXPECT_EQ(L"Cannot open output file", std::wstring(m_callback->GetLastMessage().Ptr()));
}

} // namespace
