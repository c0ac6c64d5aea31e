// Both forms of the folder picker, answered from inside their own modal loops.
#include <jvtlib/ui/FolderPicker.h>

#include "support/DialogActivationHook.h"
#include "support/ScratchFolder.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <system_error>

namespace
{
using jvtlib_test::PressButton;

class FolderPickerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { ::CoUninitialize(); }
};

TEST_F(FolderPickerTest, CancelGivesEmptyTextInBothForms)
{
    const jvtlib_test::ScratchFolder folder;
    const CString initial = folder.Path();
    {
        SCOPED_TRACE("common file dialog, through BrowseForFolder");
        const jvtlib_test::DialogActivationHook cancel([](HWND dialog) { PressButton(dialog, IDCANCEL); });
        EXPECT_EQ(L"", jvtlib::BrowseForFolder(nullptr, initial, L"Title", L"Prompt")) << "not a lone backslash";
        EXPECT_TRUE(cancel.DialogSeen());
    }
    {
        SCOPED_TRACE("classic browser");
        const jvtlib_test::DialogActivationHook cancel([](HWND dialog) { PressButton(dialog, IDCANCEL); });
        EXPECT_EQ(L"", jvtlib::BrowseForFolderXp(nullptr, initial, L"Prompt"));
        EXPECT_TRUE(cancel.DialogSeen());
    }
}

TEST_F(FolderPickerTest, PickerThatCannotBeShownThrowsInsteadOfLookingCancelled)
{
    // No dialog can be owned by a window that is gone.
    HWND gone = jvtlib_test::MakeGoneWindowHandle();
    ASSERT_NE(nullptr, gone);
    const jvtlib_test::ScratchFolder folder;
    // Should a picker show after all, it is cancelled, and the test fails instead of waiting.
    const jvtlib_test::DialogActivationHook cancel([](HWND dialog) { PressButton(dialog, IDCANCEL); });
    EXPECT_THROW(jvtlib::BrowseForFolder(gone, folder.Path(), L"Title", L"Prompt"), std::system_error);
    EXPECT_FALSE(cancel.DialogSeen());
}

// Wine's classic browser may be activated before it has walked its tree down to the initial
// folder, and an OK pressed then is handled in between (seen under load: nothing was selected
// at activation, and the browser gave its default folder). So OK is pressed once the selected
// item is the folder, checked from a timer in the browser's own loop; a browser that does not
// get there within the bound is cancelled, and the test fails on its result.
class PressOkOnceSelected
{
public:
    explicit PressOkOnceSelected(std::wstring itemText) { s_itemText = std::move(itemText); }

    static void Start(HWND dialog)
    {
        s_deadline = ::GetTickCount64() + kBoundMs;
        ::SetTimer(dialog, kTimerId, kPollMs, &PressOkOnceSelected::Check);
    }

private:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kPollMs = 50;
    static constexpr ULONGLONG kBoundMs = 30000;

    static BOOL CALLBACK FindTree(HWND child, LPARAM found)
    {
        wchar_t className[32] = {};
        ::GetClassNameW(child, className, 32);
        if (std::wstring(className) != WC_TREEVIEWW)
            return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }

    static std::wstring SelectedText(HWND dialog)
    {
        HWND tree = nullptr;
        ::EnumChildWindows(dialog, &FindTree, reinterpret_cast<LPARAM>(&tree));
        wchar_t text[MAX_PATH] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        item.hItem = tree != nullptr ? TreeView_GetSelection(tree) : nullptr;
        if (item.hItem == nullptr || !TreeView_GetItem(tree, &item))
            return std::wstring();
        return text;
    }

    static void CALLBACK Check(HWND dialog, UINT, UINT_PTR, DWORD)
    {
        const bool selected = SelectedText(dialog) == s_itemText;
        if (!selected && ::GetTickCount64() < s_deadline)
            return;
        ::KillTimer(dialog, kTimerId);
        PressButton(dialog, selected ? IDOK : IDCANCEL);
    }

    static inline std::wstring s_itemText;
    static inline ULONGLONG s_deadline = 0;
};

TEST_F(FolderPickerTest, ClassicBrowserStartsAtTheInitialFolder)
{
    // Not below the temporary folder: Wine's browser finds the initial folder by comparing each
    // step of its path, timestamps included, with the items it listed at its start, and other
    // tests of the prefix change the temporary folder meanwhile. A drive has no timestamp.
    const jvtlib_test::ScratchFolder folder(L"jvt-test", L"C:\\");
    const CString initial = folder.Path();
    const PressOkOnceSelected accept(initial.substr(initial.find_last_of(L'\\') + 1));
    const jvtlib_test::DialogActivationHook started(&PressOkOnceSelected::Start);
    EXPECT_EQ(initial, jvtlib::BrowseForFolderXp(nullptr, initial, L"Prompt"));
    EXPECT_TRUE(started.DialogSeen());
}

} // namespace

