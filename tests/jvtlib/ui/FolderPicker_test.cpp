// Both forms of the folder picker, answered from inside their own modal loops.
#include <jvtlib/ui/FolderPicker.h>

#include "support/DialogActivationHook.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <system_error>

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

TEST_F(FolderPickerTest, PickerThatCannotBeShownThrowsInsteadOfLookingCancelled)
{
    // The handle of a window that is gone: no dialog can be owned by it.
    HWND gone = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, gone);
    ASSERT_TRUE(::DestroyWindow(gone));
    const jvtlib_test::ScratchFolder folder;
    // Should a picker show after all, it is cancelled, and the test fails instead of waiting.
    const jvtlib_test::DialogActivationHook cancel([](HWND dialog) { Press(dialog, IDCANCEL); });
    EXPECT_THROW(jvtlib::BrowseForFolder(gone, folder.Path(), L"Title", L"Prompt"), std::system_error);
    EXPECT_FALSE(cancel.DialogSeen());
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

