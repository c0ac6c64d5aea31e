/*
 * Runs real shell automation against the live desktop, so the tests need a running Explorer. The
 * fixture keeps COM initialised and gives each test a temporary folder of its own. One test lets
 * Explorer start a script and waits for the file it writes; the other two force failures and check
 * what the exceptions carry.
 */
#include <jvtlib/sys/ShellDispatch.h>

#include <jvtlib/io/FileException.h>
#include <jvtlib/io/Folders.h>
#include <jvtlib/text/GuidText.h>
#include <jvtlib/text/Utf8.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace
{
constexpr DWORD kExplorerTimeoutMs = 60000;
// An interface that no shell object has.
constexpr GUID kUnknownInterface = {0x0DDBA11A, 0x1234, 0x4321, {0x80, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};

class ComScope
{
public:
    ComScope() { ::CoInitialize(nullptr); }
    ~ComScope() { ::CoUninitialize(); }
    // A copy would call CoUninitialize a second time for a single CoInitialize.
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

class ShellDispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(L"jvt-shell-%%%%-%%%%");
        boost::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The error_code overload does not throw, so a file that is still in use cannot make the
        // cleanup fail the test.
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_folder, ignored);
    }

    // Declared before the folder and destroyed after it, so COM stays initialised from before
    // SetUp until after TearDown.
    ComScope m_com;
    boost::filesystem::path m_folder;
};

TEST_F(ShellDispatchTest, ExplorerRunsTheFileWithItsParameters)
{
    const boost::filesystem::path script = m_folder / L"run.cmd";
    const boost::filesystem::path marker = m_folder / L"marker.txt";
    {
        // The inner scope closes the script before Explorer is asked to run it. With the parameter
        // hello, %1 expands to it and the marker receives one line that starts with hello.
        std::ofstream file(script.string(), std::ios::binary);
        file << "@echo %1> \"" << marker.string() << "\"\r\n";
    }

    jvtlib::ShellExecuteFromExplorer(script.wstring().c_str(), L"hello");

    // One deadline covers both waits, because the script runs in another process and the call does
    // not report when it has finished.
    const ULONGLONG deadline = ::GetTickCount64() + kExplorerTimeoutMs;
    while (!boost::filesystem::exists(marker) && ::GetTickCount64() < deadline)
        ::Sleep(50);
    ASSERT_TRUE(boost::filesystem::exists(marker));
    // The file may still be being written.
    std::string content;
    // The line break is the last thing echo writes, so finding it means the content is complete.
    // The file is reopened and read from the start on each pass.
    while (content.find('\n') == std::string::npos && ::GetTickCount64() < deadline)
    {
        std::ifstream file(marker.string(), std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(0u, content.find("hello")) << content;
}

TEST_F(ShellDispatchTest, NullFileFailsWithANestedInvalidArgument)
{
    try
    {
        jvtlib::ShellExecuteFromExplorer(nullptr);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& outer)
    {
        EXPECT_STREQ("ShellExecuteFromExplorer failed", outer.what());
        const boost::filesystem::path* path = boost::get_error_info<jvtlib::tag_errinfo_path>(outer);
        ASSERT_NE(nullptr, path);
        EXPECT_TRUE(path->empty());
        try
        {
            // This does nothing when no exception is nested, and the FAIL after it is then
            // reached.
            std::rethrow_if_nested(outer);
            FAIL() << "no nested exception";
        }
        catch (const std::system_error& step)
        {
            EXPECT_EQ(std::make_error_code(std::errc::invalid_argument), step.code());
            EXPECT_EQ(0u, std::string(step.what()).find("The pszFile parameter must not be nullptr")) << step.what();
        }
    }
}

TEST_F(ShellDispatchTest, MissingInterfaceOfTheDesktopBackgroundNamesIt)
{
    // Starting from a non-null value lets the last check prove that the failing call itself
    // cleared the pointer.
    void* object = reinterpret_cast<void*>(1);
    try
    {
        jvtlib::GetDesktopAutomationObject(kUnknownInterface, &object);
        FAIL() << "no exception";
    }
    catch (const std::system_error& error)
    {
        const std::string expected
            = "Could not query interface from desktop folder view: " + jvtlib::WideToUtf8(jvtlib::GuidToString(kUnknownInterface));
        EXPECT_EQ(0u, std::string(error.what()).find(expected)) << error.what();
        EXPECT_EQ(std::system_category(), error.code().category());
        EXPECT_EQ(E_NOINTERFACE, error.code().value());
    }
    EXPECT_EQ(nullptr, object);
}

} // namespace
