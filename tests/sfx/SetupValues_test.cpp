/*
 * Covers finding a code in a program name and writing the values file an installer reads. The file
 * tests write into a temporary folder and compare exact bytes, including sort order, UTF-8 and
 * line ends. The last test goes through CSetupThread to prove the order of steps: values file
 * first, installer second.
 */
#include "SetupValues.h"

#include "RunTestSupport.h"
#include "SetupThread.h"

#include <jvtlib/io/Folders.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using sfx_test::Exists;
using sfx_test::ReadAll;
using sfx_test::TempFolder;
using sfx_test::WriteAll;

TEST(PhCode, LastQualifyingCodeInTheName)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* code;
    };
    // The code is exactly 16 letters or digits after a lower-case "--ph", and it must end there: "
    // (1)" or "-copy" may follow, a 17th digit may not. In the fifth row the later candidate has
    // 17 digits, so the earlier one is returned.
    const Case cases[] = {
        {L"Setup--phABCDEFGH12345678", L"ABCDEFGH12345678"},
        {L"Setup--phABCDEFGH12345678 (1)", L"ABCDEFGH12345678"},
        {L"--ph0123456789abcdef-copy", L"0123456789abcdef"},
        {L"a--ph1111111111111111_b--ph2222222222222222", L"2222222222222222"},
        {L"a--ph1111111111111111 b--ph22222222222222223", L"1111111111111111"},
        {L"Setup--phABCDEFGH123456789", L""},
        {L"Setup--phABCDEFGH1234567", L""},
        {L"Setup--PHABCDEFGH12345678", L""},
        {L"Setup-phABCDEFGH12345678", L""},
        {L"", L""},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << testCase.name);
        EXPECT_EQ(testCase.code, FindPhCode(testCase.name));
    }
}

TEST(SetupValuesFile, SortedUtf8LinesWithCrLfReplaceAnOldFile)
{
    const TempFolder folder;
    const std::wstring path = folder / L"SetupValues.dat";
    // Longer than the new content, so old bytes would show if the file were overwritten without
    // being cut.
    WriteAll(path, std::string(200, 'o'));
    // Given out of order on purpose. The file is sorted by character code: "L" (0x4C) comes before
    // "_" (0x5F), and upper case before lower case.
    const InstIdPropertyMap values = {
        {L"lower", L"v"}, {L"ZB_X", L""}, {L"ZBLID2", L"a=b"}, {L"ZBLID", L"Grüße"},
    };
    ASSERT_TRUE(WriteSetupValuesFile(path, values));
    // The literal is split before "e" because a hex escape would otherwise take it in as another
    // digit.
    EXPECT_EQ("ZBLID=Gr\xC3\xBC\xC3\x9F" "e\r\nZBLID2=a=b\r\nZB_X=\r\nlower=v\r\n", ReadAll(path));
    EXPECT_EQ(1u, sfx_test::CountEntries(folder.Path())) << "no temporary file is left";
}

TEST(SetupValuesFile, FailedWriteLeavesNoFile)
{
    const TempFolder folder;
    const InstIdPropertyMap values = {{L"ZBLID", L"1"}};
    // The parent folder doesn't exist, so the file can't be created at all.
    EXPECT_FALSE(WriteSetupValuesFile(folder / L"missing\\SetupValues.dat", values));
    // A folder where the file should be: written under the temporary name, the rename fails.
    const std::wstring taken = folder / L"SetupValues.dat";
    ASSERT_TRUE(::CreateDirectoryW(taken.c_str(), nullptr));
    EXPECT_FALSE(WriteSetupValuesFile(taken, values));
    EXPECT_EQ(1u, sfx_test::CountEntries(folder.Path())) << "only the folder remains";
}

// The setup thread writes the file from the running program's identifier resources (the
// test program carries two filled ones) before it starts the installer.
TEST(SetupValuesFile, SetupThreadWritesItBeforeTheInstallerStarts)
{
    const TempFolder folder;
    const std::wstring values = folder / L"SetupValues.dat";
    const std::wstring seen = folder / L"seen.dat";
    sfx_test::NotifyWindow window;
    SetupThreadParams params;
    params.notifyWindow = window.Get();
    params.valuesFilePath = values;
    params.program = jvtlib::GetSystemFolder() + L"cmd.exe";
    params.arguments = L"/c copy \"" + values + L"\" \"" + seen + L"\"";
    CSetupThread thread;
    ASSERT_TRUE(thread.StartWithParams(params));
    ASSERT_TRUE(window.PumpUntilEnd({WM_SETUP_FINISHED})) << "the setup thread posted no finished message";
    thread.Wait();
    EXPECT_EQ("ZBL_LOWER=lower\r\nZBL_TEST=Gr\xC3\xBC\xC3\x9F" "e\r\n", ReadAll(seen));
}

} // namespace
