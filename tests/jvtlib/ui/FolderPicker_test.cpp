// Both forms of the folder picker, answered from inside their own modal loops.
#include <jvtlib/ui/FolderPicker.h>

#include "support/DialogActivationHook.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <objbase.h>

namespace
{

class FolderPickerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { ::CoUninitialize(); }
};

void Press(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

TEST_F(FolderPickerTest, CancelGivesEmptyTextInBothForms)
{
    const jvtlib_test::ScratchFolder folder;
    const CString initial = folder.Path();
    {
        SCOPED_TRACE("common file dialog, through BrowseForFolder");
        const jvtlib_test::DialogActivationHook cancel([](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(L"", jvtlib::BrowseForFolder(nullptr, initial, L"Title", L"Prompt")) << "not a lone backslash";
        EXPECT_TRUE(cancel.DialogSeen());
    }
    {
        SCOPED_TRACE("classic browser");
        const jvtlib_test::DialogActivationHook cancel([](HWND dialog) { Press(dialog, IDCANCEL); });
        EXPECT_EQ(L"", jvtlib::BrowseForFolderXp(nullptr, initial, L"Prompt"));
        EXPECT_TRUE(cancel.DialogSeen());
    }
}

TEST_F(FolderPickerTest, ClassicBrowserStartsAtTheInitialFolder)
{
    const jvtlib_test::ScratchFolder folder;
    const CString initial = folder.Path();
    const jvtlib_test::DialogActivationHook accept([](HWND dialog) { Press(dialog, IDOK); });
    EXPECT_EQ(initial, jvtlib::BrowseForFolderXp(nullptr, initial, L"Prompt"));
    EXPECT_TRUE(accept.DialogSeen());
}

} // namespace
