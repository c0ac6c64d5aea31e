// The themed border on real edit controls, and the subclass that carries it.
#include <jvtlib/sys/Handle.h>
#include <jvtlib/sys/SystemLibrary.h>
#include <jvtlib/ui/ThemeApi.h>
#include <jvtlib/ui/ThemedBorderHelper.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>

namespace
{
using jvtlib::CThemedBorderHelper;
using jvtlib::ThemeApi;

constexpr int kEditBorderPart = 6;

// CTest runs this suite twice: in the tree's prefix, where Wine's own theme is active
// (JVT_VISUAL_STYLES=1), and in one made without visual styles (=0, unit.jvtlib.classic_theme).
// The variable decides which checks run, so that a prefix that lost its theme fails the
// themed checks instead of skipping them. Run by hand without it, the system decides.
bool VisualStylesExpected()
{
    const wchar_t* expected = _wgetenv(L"JVT_VISUAL_STYLES");
    if (expected == nullptr)
        return ThemeApi::IsThemeActive() != FALSE;
    return std::wstring(expected) == L"1";
}

class ThemedBorderHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        m_parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { ::DestroyWindow(m_parent); }

    HWND MakeEdit(DWORD style, DWORD exStyle)
    {
        return ::CreateWindowExW(exStyle, L"EDIT", L"text", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 30, m_parent,
                                 nullptr, nullptr, nullptr);
    }

    static DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)); }
    static DWORD ExStyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)); }

    HWND m_parent = nullptr;
    CThemedBorderHelper m_border{L"EDIT", kEditBorderPart, 1, 4, 3, 2};
};

TEST_F(ThemedBorderHelperTest, ControlWithoutBorderIsNeverThemed)
{
    HWND edit = MakeEdit(WS_TABSTOP, 0);
    ASSERT_TRUE(m_border.Attach(edit));
    EXPECT_FALSE(m_border.IsThemed());
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP), StyleOf(edit) & (WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER));
    ::DestroyWindow(edit);
    EXPECT_EQ(nullptr, m_border.GetAttachedWindow()) << "destroying the window detaches the object";
}

TEST_F(ThemedBorderHelperTest, ThemeDrawsTheBorderAndOnlyTheBorderBitsComeBack)
{
    if (!VisualStylesExpected())
        GTEST_SKIP() << "runs where visual styles are on (unit.jvtlib)";
    ASSERT_TRUE(ThemeApi::IsThemeActive()) << "JVT_VISUAL_STYLES=1, but visual styles are off here";
    HWND edit = MakeEdit(WS_TABSTOP, WS_EX_CLIENTEDGE);
    ASSERT_TRUE(m_border.Attach(edit));
    EXPECT_TRUE(m_border.IsThemed());
    EXPECT_EQ(0u, ExStyleOf(edit) & WS_EX_CLIENTEDGE);
    const RECT widths = m_border.GetBorderWidths();
    EXPECT_GE(widths.left, 1);
    EXPECT_EQ(widths.left, widths.top);
    EXPECT_EQ(widths.left, widths.right);
    EXPECT_EQ(widths.left, widths.bottom);

    // The control loses its tab stop meanwhile; switching the theme off for it must not
    // bring that stale bit back with the border.
    ::SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(StyleOf(edit) & ~WS_TABSTOP));
    using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, const wchar_t*, const wchar_t*);
    const jvtlib::UniqueModule uxtheme(jvtlib::LoadSystemLibrary(L"uxtheme.dll"));
    ASSERT_TRUE(uxtheme);
    const auto setWindowTheme = reinterpret_cast<SetWindowThemeFunction>(
        reinterpret_cast<void*>(::GetProcAddress(uxtheme.get(), "SetWindowTheme")));
    ASSERT_NE(nullptr, setWindowTheme);
    ASSERT_EQ(S_OK, setWindowTheme(edit, L" ", L" "));  // no theme class matches a blank
    ::SendMessageW(edit, WM_THEMECHANGED, 0, 0);
    ASSERT_FALSE(m_border.IsThemed()) << "a blank theme class list must take the theme away from the window";
    EXPECT_NE(0u, ExStyleOf(edit) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(0u, StyleOf(edit) & WS_TABSTOP);
    ::DestroyWindow(edit);
}

TEST_F(ThemedBorderHelperTest, WithoutVisualStylesTheClassicBorderStays)
{
    if (VisualStylesExpected())
        GTEST_SKIP() << "runs where visual styles are off (unit.jvtlib.classic_theme)";
    ASSERT_FALSE(ThemeApi::IsThemeActive()) << "JVT_VISUAL_STYLES=0, but visual styles are on here";
    HWND edit = MakeEdit(WS_TABSTOP | WS_BORDER, WS_EX_CLIENTEDGE);
    ASSERT_TRUE(m_border.Attach(edit));
    EXPECT_FALSE(m_border.IsThemed());
    EXPECT_NE(0u, StyleOf(edit) & WS_BORDER);
    EXPECT_NE(0u, ExStyleOf(edit) & WS_EX_CLIENTEDGE);
    ::SendMessageW(edit, WM_THEMECHANGED, 0, 0);
    EXPECT_FALSE(m_border.IsThemed());
    EXPECT_NE(0u, StyleOf(edit) & WS_BORDER);
    EXPECT_NE(0u, ExStyleOf(edit) & WS_EX_CLIENTEDGE);
    ::DestroyWindow(edit);
}

} // namespace
