/*
 * Replaces the font in copies of two dialog resources, one per template layout, and checks that
 * the result is still a valid template. Each copy is measured, read, changed and read again, then
 * detached and turned into a real dialog, because only the dialog manager can show that the
 * controls behind the font data are still found.
 */
#include "MfcTestIds.h"

#include <mfc/DialogTemplate.h>

#include <gtest/gtest.h>

namespace
{

// Returns a pointer into the module's own resource data, so the caller must not write to it or
// free it. An unknown id gives null and size 0.
const DLGTEMPLATE* LoadTemplate(UINT id, std::size_t& size)
{
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    size = resource != nullptr ? ::SizeofResource(module, resource) : 0;
    return resource != nullptr ? static_cast<const DLGTEMPLATE*>(::LockResource(::LoadResource(module, resource)))
                               : nullptr;
}

// FALSE leaves every message to the dialog manager's default handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

TEST(DialogTemplate, NewFontKeepsEveryControlInBothLayouts)
{
    const struct
    {
        const char* name;
        UINT id;
        const wchar_t* oldFace;
    } cases[] = {
        {"extended", IDD_MFC_TEST_DIALOG, L"MS Shell Dlg"},
        {"classic", IDD_MFC_CLASSIC_DIALOG, L"MS Sans Serif"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::size_t resourceSize = 0;
        const DLGTEMPLATE* source = LoadTemplate(c.id, resourceSize);
        ASSERT_NE(nullptr, source);
        // The resource may be padded; the template's own size fits inside it.
        const std::size_t size = CDialogTemplate::GetTemplateSize(source);
        EXPECT_LE(size, resourceSize);
        // At most four bytes of padding are accepted, so a size that came out too small is noticed
        // as well.
        EXPECT_GE(size + 4, resourceSize);

        CDialogTemplate copy(source);
        CString face;
        WORD points = 0;
        ASSERT_TRUE(copy.GetFont(face, points));
        EXPECT_EQ(c.oldFace, face);
        EXPECT_EQ(8, points);

        ASSERT_TRUE(copy.SetFont(L"Courier New", 12));
        ASSERT_TRUE(copy.GetFont(face, points));
        EXPECT_EQ(L"Courier New", face);
        EXPECT_EQ(12, points);
        // From here on the test owns the block and frees it below. Using the handle as a pointer
        // works only for fixed global memory.
        HGLOBAL block = copy.Detach();
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(nullptr, copy.m_hTemplate);

        HWND dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), static_cast<DLGTEMPLATE*>(block),
                                                   nullptr, &PlainDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        // The new face name has another length than the old one, which moves the control entries
        // behind it; wrong alignment would lose them here.
        EXPECT_NE(nullptr, ::GetDlgItem(dialog, IDC_MFC_TEST_EDIT));
        wchar_t label[16] = {};
        ::GetDlgItemTextW(dialog, IDOK, label, 16);
        EXPECT_EQ(std::wstring(L"OK"), label);
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
        EXPECT_EQ(std::wstring(L"Courier New"), font.lfFaceName);
        ::DestroyWindow(dialog);
        ::GlobalFree(block);
    }
}

} // namespace
