// The language dialog created modeless from its template and read through its controls.
#include "UnzipLanguageDlg.h"

#include "res/ResourceIds.h"

#include <jvtlib/localization/MemStringResources.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Builds the language dialog with fixed texts and lets a test read and drive it through window
// messages, as a user's input would reach it. The constructor fills the strings and then creates
// the window, so a test checks created before it trusts any reading. Select and Click change the
// dialog's state, and SelectedCulture tells what the dialog made of them.
class LanguageDialog
{
public:
    LanguageDialog(const std::vector<CString>& cultures, const CString& current)
        : m_dialog(nullptr, NativeNamesOf(cultures), current, &m_strings)
    {
        // The dialog already holds the address of m_strings but has no window yet. The texts must
        // be in place before Create for the controls to show them.
        m_strings.SetString(L"LanguageSelectionTitle", L"Title text");
        m_strings.SetString(L"LanguageSelection", L"Prompt text");
        m_strings.SetString(L"OK", L"OK text");
        m_strings.SetString(L"Cancel", L"Cancel text");
        // Kept as a flag because a constructor cannot use ASSERT_TRUE, which returns from the
        // enclosing function.
        created = m_dialog.Create(IDD_LANGUAGE_SELECTION) != FALSE;
    }

    HWND Window() const { return m_dialog.GetSafeHwnd(); }
    HWND List() const { return ::GetDlgItem(Window(), IDC_LANGUAGE_LIST); }

    // Id 0 stands for the dialog window itself, so its title is read the same way as a control's
    // text. Texts beyond 255 characters come back cut.
    std::wstring Text(int id) const
    {
        HWND control = id == 0 ? Window() : ::GetDlgItem(Window(), id);
        wchar_t text[256] = {};
        ::GetWindowTextW(control, text, static_cast<int>(std::size(text)));
        return text;
    }

    // The lines as the list holds them, in its order.
    std::vector<std::wstring> Items() const
    {
        std::vector<std::wstring> items;
        const int count = static_cast<int>(::SendMessageW(List(), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            // CB_GETLBTEXTLEN does not count the terminator, but CB_GETLBTEXT writes one. It lands
            // on the string's own: "Deutsch (Deutschland)" gets 21 characters and the null goes to
            // index 21.
            std::wstring item(static_cast<std::size_t>(::SendMessageW(List(), CB_GETLBTEXTLEN, i, 0)), L'\0');
            ::SendMessageW(List(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            items.push_back(item);
        }
        return items;
    }

    std::wstring SelectedItem() const
    {
        const int selected = static_cast<int>(::SendMessageW(List(), CB_GETCURSEL, 0, 0));
        // A distinct text, since a selected line may itself be empty and must not look like no
        // selection.
        if (selected == CB_ERR)
            return L"<none>";
        return Items().at(static_cast<std::size_t>(selected));
    }

    // With equal lines the first one is taken. A missing line fails the test but leaves only this
    // method, so the caller carries on. CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog is not
    // told of the change.
    void Select(const std::wstring& item) const
    {
        const auto items = Items();
        const auto found = std::find(items.begin(), items.end(), item);
        ASSERT_NE(items.end(), found) << "no line " << testing::PrintToString(item);
        ::SendMessageW(List(), CB_SETCURSEL, static_cast<WPARAM>(found - items.begin()), 0);
    }

    // SendMessageW returns only after the dialog has handled the click, so the result can be read
    // at once.
    void Click(int buttonId) const
    {
        ::SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(Window(), buttonId)));
    }

    CString SelectedCulture() const { return m_dialog.GetSelectedCulture(); }

    bool created = false;

private:
    // Static because it runs in the initializer list, before m_dialog exists. A culture without a
    // native name still gets an entry, with an empty text.
    static CultureNativeNames NativeNamesOf(const std::vector<CString>& cultures)
    {
        CultureNativeNames names;
        for (const CString& culture : cultures)
            names[culture] = GetCultureNativeName(culture);
        return names;
    }

    // Declared before m_dialog, so it is built first and outlives the dialog that points to it.
    jvtlib::MemStringResources m_strings;
    CUnzipLanguageDlg m_dialog;
};

TEST(UnzipLanguageDlg, ShowsTheTextsAndTheNativeNamesOfEveryCulture)
{
    const std::vector<CString> cultures = {L"en-US", L"de-DE", L"ja-JP", L"ko-KR", L"zh-CN",
                                           L"zh-TW", L"ru-RU", L"el-GR", L"cs-CZ"};
    const LanguageDialog dialog(cultures, L"ru-RU");
    ASSERT_TRUE(dialog.created);
    EXPECT_EQ(L"Title text", dialog.Text(0));
    EXPECT_EQ(L"Prompt text", dialog.Text(IDC_LANGUAGE_PROMPT));
    EXPECT_EQ(L"OK text", dialog.Text(IDOK));
    EXPECT_EQ(L"Cancel text", dialog.Text(IDCANCEL));
    EXPECT_NE(0, ::SendMessageW(dialog.Window(), WM_GETICON, ICON_SMALL, 0));
    EXPECT_NE(0, ::SendMessageW(dialog.Window(), WM_GETICON, ICON_BIG, 0));

    // Non-Latin names arrive in the list unchanged, whatever the font can draw.
    std::vector<std::wstring> expected = {
        L"English (United States)",
        L"Deutsch (Deutschland)",
        L"\u65e5\u672c\u8a9e (\u65e5\u672c)",
        L"\ud55c\uad6d\uc5b4 (\ub300\ud55c\ubbfc\uad6d)",
        L"\u4e2d\u6587(\u7b80\u4f53)",
        L"\u4e2d\u6587(\u7e41\u9ad4)",
        L"P\u0443\u0441\u0441\u043a\u0438\u0439 (\u0420\u043e\u0441\u0441\u0438\u044f)",
        L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac (\u0395\u03bb\u03bb\u03ac\u03b4\u03b1)",
        L"\u010ce\u0161tina (\u010cesk\u00e1 republika)",
    };
    std::vector<std::wstring> items = dialog.Items();
    // Both sides are sorted, so this checks which lines exist and not their order.
    std::sort(items.begin(), items.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, items);
    EXPECT_EQ(L"P\u0443\u0441\u0441\u043a\u0438\u0439 (\u0420\u043e\u0441\u0441\u0438\u044f)", dialog.SelectedItem());
}

TEST(UnzipLanguageDlg, PreselectsTheCurrentCultureByItsWholeName)
{
    // Cultures the table does not know have empty names; as a prefix, empty matches any line.
    const std::vector<CString> cultures = {L"en-US", L"ro-RO", L"de-DE"};
    const struct
    {
        const wchar_t* current;
        const wchar_t* selected;
    } cases[] = {
        {L"ro-RO", L""},
        {L"de-DE", L"Deutsch (Deutschland)"},
        {L"en-US", L"English (United States)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        LanguageDialog dialog(cultures, c.current);
        // A failure here ends the whole test, and the remaining cases do not run.
        ASSERT_TRUE(dialog.created);
        EXPECT_EQ(c.selected, dialog.SelectedItem());
        dialog.Click(IDOK);
        EXPECT_EQ(c.current, dialog.SelectedCulture()) << "OK without a change keeps the culture";
    }
}

TEST(UnzipLanguageDlg, OkTakesTheChosenLineAndCancelKeepsTheCurrentCulture)
{
    // Two cultures have no native name, giving two empty lines. uk-UA stands before ro-RO here,
    // yet ro-RO is expected below: the list does not follow this order.
    const std::vector<CString> cultures = {L"en-US", L"de-DE", L"ja-JP", L"uk-UA", L"ro-RO"};
    {
        LanguageDialog dialog(cultures, L"en-US");
        dialog.Select(L"\u65e5\u672c\u8a9e (\u65e5\u672c)");
        dialog.Click(IDOK);
        EXPECT_EQ(L"ja-JP", dialog.SelectedCulture());
    }
    {
        LanguageDialog dialog(cultures, L"en-US");
        dialog.Select(L"");
        dialog.Click(IDOK);
        EXPECT_EQ(L"ro-RO", dialog.SelectedCulture()) << "the empty line is the first unknown culture";
    }
    {
        LanguageDialog dialog(cultures, L"en-US");
        dialog.Select(L"Deutsch (Deutschland)");
        // The selection has already moved to German, so this shows that Cancel discards it.
        dialog.Click(IDCANCEL);
        EXPECT_EQ(L"en-US", dialog.SelectedCulture());
    }
}

} // namespace
