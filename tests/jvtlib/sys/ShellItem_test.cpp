/*
 * Exercises PIDL parsing and display-name lookup on a real temporary folder. The fixture
 * initialises COM for the thread before the shell is used and removes the whole tree afterwards.
 * Lookups come in two forms, one that returns an HRESULT and appends to a string, and one that
 * returns the name or throws, and a missing path must give the same code through both.
 */
#include <jvtlib/sys/ShellItem.h>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>
#include <system_error>

namespace
{

class ShellItemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_comResult = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_root = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(L"jvt-shell-%%%%-%%%%");
        m_folder = m_root / L"Sub folder";
        boost::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_root, ignored);
        // S_FALSE, returned when the thread was already initialised, also succeeds and needs its
        // own CoUninitialize. A failed call must not be balanced.
        if (SUCCEEDED(m_comResult))
            ::CoUninitialize();
    }

    // Starts as a failure so that COM is released only after a successful initialisation.
    HRESULT m_comResult = E_FAIL;
    boost::filesystem::path m_root;
    boost::filesystem::path m_folder;
};

// A property no item has.
constexpr PROPERTYKEY kUnknownPropertyKey = {
    {0x3F8E2A51, 0x7C0D, 0x4B6A, {0x9E, 0x21, 0x5A, 0x44, 0x6C, 0x13, 0x8B, 0x70}}, 77};

TEST(MakeSharedPidl, NullGivesAnEmptyHolder)
{
    EXPECT_FALSE(jvtlib::MakeSharedPidl(nullptr));
}

TEST_F(ShellItemTest, ParsedPidlNamesTheFolder)
{
    jvtlib::SharedPidl pidl;
    SFGAOF attributes = 0;
    // The mask asks for SFGAO_FOLDER, and the answer for that bit comes back in attributes.
    ASSERT_EQ(S_OK, jvtlib::ParseDisplayNameToPidl(pidl, m_folder.c_str(), nullptr, SFGAO_FOLDER, &attributes));
    ASSERT_TRUE(pidl);
    EXPECT_NE(0u, attributes & SFGAO_FOLDER);
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(::SHGetPathFromIDListW(pidl.get(), path));
    // Compares the identity of the folders, not their spelling, so a short and a long form of the
    // temporary path still match.
    EXPECT_TRUE(boost::filesystem::equivalent(m_folder, boost::filesystem::path(path)));
}

TEST_F(ShellItemTest, FailedParseEmptiesTheHolder)
{
    jvtlib::SharedPidl pidl;
    ASSERT_EQ(S_OK, jvtlib::ParseDisplayNameToPidl(pidl, m_folder.c_str(), nullptr, 0, nullptr));
    // Raises the use count to 2. The failed parse below resets only the first holder, which brings
    // it back to 1.
    const jvtlib::SharedPidl copy = pidl;
    const std::wstring missing = (m_root / L"missing").wstring();
    EXPECT_TRUE(FAILED(jvtlib::ParseDisplayNameToPidl(pidl, missing.c_str(), nullptr, 0, nullptr)));
    EXPECT_FALSE(pidl);
    // The holder gave up its reference; the copy still owns the PIDL alone.
    EXPECT_TRUE(copy);
    EXPECT_EQ(1, copy.use_count());
}

TEST_F(ShellItemTest, DisplayNameOfAFolderIsItsName)
{
    EXPECT_EQ(L"Sub folder", jvtlib::GetDisplayNameFromPath(m_folder.wstring(), jvtlib::PKEY_ItemNameDisplay));
}

TEST_F(ShellItemTest, TryAppendsToTheText)
{
    std::wstring text = L"name: ";
    EXPECT_EQ(S_OK, jvtlib::TryGetDisplayNameFromPath(m_folder.wstring(), jvtlib::PKEY_ItemNameDisplay, text));
    EXPECT_EQ(L"name: Sub folder", text);
}

TEST_F(ShellItemTest, UnreadablePropertyLeavesTheTextAndSucceeds)
{
    std::wstring text;
    // Any success code is accepted here, S_FALSE included, because the item exists and only the
    // property is absent.
    EXPECT_TRUE(SUCCEEDED(jvtlib::TryGetDisplayNameFromPath(m_folder.wstring(), kUnknownPropertyKey, text)));
    EXPECT_EQ(L"", text);
}

TEST_F(ShellItemTest, MissingPathThrowsWithTheHresult)
{
    const std::wstring missing = (m_root / L"missing").wstring();
    // Text set beforehand shows that a failed lookup neither clears nor extends the string.
    std::wstring text = L"kept";
    const HRESULT result = jvtlib::TryGetDisplayNameFromPath(missing, jvtlib::PKEY_ItemNameDisplay, text);
    EXPECT_TRUE(FAILED(result));
    EXPECT_EQ(L"kept", text);
    try
    {
        jvtlib::GetDisplayNameFromPath(missing, jvtlib::PKEY_ItemNameDisplay);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::system_error& error)
    {
        EXPECT_EQ(static_cast<int>(result), error.code().value());
        EXPECT_EQ(&std::system_category(), &error.code().category());
        EXPECT_NE(nullptr, std::strstr(error.what(), "Could not get display name from path"));
    }
}

} // namespace
