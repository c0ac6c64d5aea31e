/*
 * Checks the user-facing text built from a caught exception. Each test throws through
 * FormatThrown, which calls the formatter inside its handler and returns the text for comparison.
 * The text has a fixed order: message, Details with the error code, attached paths, then the
 * nested Cause one tab deeper. The last tests cover two helpers, one that turns an error code into
 * text and one that throws for a failed HRESULT.
 */
#include <jvtlib/text/ExceptionText.h>

#include <jvtlib/io/FileException.h>
#include <jvtlib/io/SystemErrorText.h>
#include <jvtlib/text/Utf8.h>

#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/throw_exception.hpp>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace
{
// Categories are compared by address and cannot be copied, so a reference to the single system
// category is kept.
const std::error_category& kSystem = std::system_category();

// A std::exception that carries Boost error information, as the library's exceptions do.
struct LocatedError : std::runtime_error, boost::exception
{
    using std::runtime_error::runtime_error;
};

// A category with no text at all.
class SilentCategory : public std::error_category
{
public:
    const char* name() const noexcept override { return "silent"; }
    std::string message(int) const override { return std::string(); }
};

// An error_code stores only a pointer to its category, so this object needs static lifetime to
// outlast the codes built on it.
const SilentCategory kSilentCategory;

// A category whose text is not UTF-8, as the system's ANSI texts on a French Windows are.
class AnsiCategory : public std::error_category
{
public:
    const char* name() const noexcept override { return "ansi"; }
    // The bytes E8 and E9 are not valid UTF-8 in these positions. The details test expects them as
    // the characters U+00E8 and U+00E9.
    std::string message(int) const override { return "Acc\xE8s refus\xE9"; }
};

const AnsiCategory kAnsiCategory;

// The formatter receives only a nesting level, so it must be called inside the handler, while the
// exception is still the current one. Catching everything also lets tests throw values such as an
// int.
std::wstring FormatThrown(const std::function<void()>& thrower, int level = 0)
{
    try
    {
        thrower();
    }
    catch (...)
    {
        return jvtlib::FormatExceptionMessage(level);
    }
    // Reached only if the thrower returned normally. FAIL cannot be used here because it returns
    // without a value.
    ADD_FAILURE() << "nothing thrown";
    return std::wstring();
}

std::wstring SystemText(DWORD code)
{
    return jvtlib::GetSystemErrorText(code);
}

// The standard library appends its text of the code to what() ("Access check: Access
// denied."); for the system category that is the system's text, which the details repeat.
std::system_error SystemError(int value, const char* message)
{
    // With 5 and "Access check", what() is "Access check: " followed by the system's text, yet the
    // tests expect the message to end after "Access check".
    return std::system_error(std::error_code(value, kSystem), message);
}

TEST(FormatExceptionMessage, MessageGetsCapitalAndFullStop)
{
    struct Case
    {
        const char* what;
        const wchar_t* expected;
    };
    // For "open failed: unknown error" the suffix is dropped, the first letter raised and a full
    // stop added. The suffix is removed wherever it occurs, as the case with a and b shows. Only
    // an existing full stop prevents another, so "Failed!" still gets one. Text that is not UTF-8
    // counts as empty and leaves just the stop.
    const Case cases[] = {
        {"could not open archive", L"Could not open archive."},
        {"Done.", L"Done."},
        {"Failed!", L"Failed!."},
        {"open failed: unknown error", L"Open failed."},
        {"a: unknown error, then b: unknown error", L"A: unknown error, then b."},
        {"3 files", L"3 files."},
        {"\xC3\xA4lter", L"\u00E4lter."}, // only ASCII letters are raised
        {"", L"."},
        {"\x80 not UTF-8", L"."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, FormatThrown([&] { throw std::runtime_error(c.what); }));
    }
}

TEST(FormatExceptionMessage, SystemErrorShowsDetails)
{
    const std::wstring text = FormatThrown([] { throw SystemError(5, "Access check"); });

    // The system's text depends on the language of Windows, so the expectation fetches it at run
    // time.
    EXPECT_EQ(L"Access check.\n\nDetails:\n" + SystemText(5) + L" (system:5)", text);
}

TEST(FormatExceptionMessage, BoostSystemErrorShowsDetails)
{
    const std::wstring text = FormatThrown([] {
        // Boost has its own system category, separate from the standard one, but code 5 must
        // produce the same details.
        throw boost::system::system_error(boost::system::error_code(5, boost::system::system_category()),
                                          "Boost check");
    });

    EXPECT_EQ(L"Boost check.\n\nDetails:\n" + SystemText(5) + L" (system:5)", text);
}

TEST(FormatExceptionMessage, DetailsOfOtherCategories)
{
    struct Case
    {
        const char* name;
        std::error_code code;
        std::wstring expectedDetails;
    };
    // EINVAL is 22, hence generic:22. When the description is empty, the blank before the bracket
    // remains.
    const Case cases[] = {
        {"generic", std::make_error_code(std::errc::invalid_argument),
         jvtlib::Utf8ToWide(std::generic_category().message(EINVAL)) + L" (generic:22)"},
        // No text anywhere: the block stays, with an empty description.
        {"silent", std::error_code(9, kSilentCategory), L" (silent:9)"},
        // The library's text appended to what() must not make the message undecodable.
        {"not UTF-8", std::error_code(4, kAnsiCategory), L"Acc\u00E8s refus\u00E9 (ansi:4)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring text = FormatThrown([&] { throw std::system_error(c.code, "Failed"); });
        EXPECT_EQ(L"Failed.\n\nDetails:\n" + c.expectedDetails, text);
    }
}

TEST(FormatExceptionMessage, NestingLevelIndentsEveryLine)
{
    const std::wstring text = FormatThrown([] { throw SystemError(5, "Access check"); }, 1);

    // The tab goes in front of each line that has text; the blank line between the blocks stays
    // empty.
    EXPECT_EQ(L"\tAccess check.\n\n\tDetails:\n\t" + SystemText(5) + L" (system:5)", text);
}

TEST(FormatExceptionMessage, AttachedPaths)
{
    struct Case
    {
        const char* name;
        std::function<void()> thrower;
        std::wstring expected;
    };
    // A single path is headed Path. With two, the position is added, and a skipped empty path
    // still uses up its number.
    const Case cases[] = {
        {"one path",
         [] { throw LocatedError("Failed") << jvtlib::tag_errinfo_path(L"C:\\a b\\c.txt"); },
         L"Failed.\n\nPath:\n\"C:\\a b\\c.txt\""},
        {"two paths are numbered from 0",
         [] { throw LocatedError("Failed") << jvtlib::tag_errinfo_path(L"C:\\a") << jvtlib::tag_errinfo_path2(L"C:\\b"); },
         L"Failed.\n\nPath 0:\n\"C:\\a\"\n\nPath 1:\n\"C:\\b\""},
        {"labels",
         [] {
             // A label replaces the whole heading of its position, number included. The second
             // path has none and keeps Path 1.
             throw LocatedError("Failed") << jvtlib::tag_errinfo_path(L"C:\\a") << jvtlib::tag_errinfo_path2(L"C:\\b")
                                          << jvtlib::tag_errinfo_path_label("Source");
         },
         L"Failed.\n\nSource:\n\"C:\\a\"\n\nPath 1:\n\"C:\\b\""},
        {"file name comes first and labels go by position",
         [] {
             // The file name takes position 0 and moves the path to position 1. The label of the
             // second path therefore lands on C:\a, although no second path is attached. The
             // narrow file name is read as UTF-8, so C3 BC becomes U+00FC.
             throw LocatedError("Failed") << boost::errinfo_file_name("C:\\\xC3\xBC.txt")
                                          << jvtlib::tag_errinfo_path(L"C:\\a")
                                          << jvtlib::tag_errinfo_path2_label("Target");
         },
         L"Failed.\n\nPath 0:\n\"C:\\\u00FC.txt\"\n\nTarget:\n\"C:\\a\""},
        {"an empty path is skipped but counted",
         [] { throw LocatedError("Failed") << jvtlib::tag_errinfo_path(L"") << jvtlib::tag_errinfo_path2(L"C:\\b"); },
         L"Failed.\n\nPath 1:\n\"C:\\b\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FormatThrown(c.thrower));
    }
}

TEST(FormatExceptionMessage, FilesystemErrorShowsItsOwnPaths)
{
    const boost::system::error_code code(ERROR_FILE_NOT_FOUND, boost::system::system_category());
    const std::wstring text = FormatThrown([&] {
        // These paths are members of filesystem_error itself, not attached error information, and
        // are still numbered like attached ones.
        throw boost::filesystem::filesystem_error("copy", boost::filesystem::path(L"C:\\from"),
                                                  boost::filesystem::path(L"C:\\to"), code);
    });

    const std::wstring expectedEnd = L"\n\nDetails:\n" + SystemText(ERROR_FILE_NOT_FOUND) +
                                     L" (system:2)\n\nPath 0:\n\"C:\\from\"\n\nPath 1:\n\"C:\\to\"";
    // Boost words the middle of the message, so only the beginning and the end are compared. The
    // size is asserted first, since the unsigned subtraction would otherwise wrap and substr would
    // throw.
    ASSERT_GE(text.size(), expectedEnd.size()) << text;
    EXPECT_EQ(expectedEnd, text.substr(text.size() - expectedEnd.size()));
    EXPECT_EQ(0u, text.find(L"Copy")) << text;
}

TEST(FormatExceptionMessage, NestedCauseIsIndented)
{
    // As a signed int this is -2147467262, and the expected details show the code in that decimal
    // form.
    const HRESULT failure = E_NOINTERFACE;
    const std::wstring text = FormatThrown([&] {
        try
        {
            throw SystemError(failure, "Could not create IShellWindows object");
        }
        catch (...)
        {
            // throw_with_nested captures the exception being handled, so it has to be called from
            // within the handler.
            std::throw_with_nested(LocatedError("ShellExecuteFromExplorer failed")
                                   << jvtlib::tag_errinfo_path(L"C:\\setup.msi"));
        }
    });

    // The outer error has no code and thus no Details block. Everything that belongs to the cause,
    // its own Details included, is one tab deeper.
    const std::wstring expected = L"ShellExecuteFromExplorer failed.\n"
                                  L"\n"
                                  L"Path:\n"
                                  L"\"C:\\setup.msi\"\n"
                                  L"\n"
                                  L"Cause:\n"
                                  L"\tCould not create IShellWindows object.\n"
                                  L"\n"
                                  L"\tDetails:\n"
                                  L"\t" +
                                  jvtlib::ErrorCodeToText(std::error_code(failure, kSystem), false) + L" (system:" +
                                  std::to_wstring(static_cast<int>(failure)) + L")";
    EXPECT_EQ(expected, text);
}

TEST(FormatExceptionMessage, CauseRepeatsNoPathOfItsParent)
{
    struct Case
    {
        const char* name;
        const wchar_t* innerPath;
        std::wstring expected;
    };
    // When both levels carry C:\x, the cause shrinks to its message. A different path, C:\y, is
    // shown again under the cause.
    const Case cases[] = {
        {"same path", L"C:\\x", L"Outer.\n\nPath:\n\"C:\\x\"\n\nCause:\n\tInner."},
        {"other path", L"C:\\y", L"Outer.\n\nPath:\n\"C:\\x\"\n\nCause:\n\tInner.\n\n\tPath:\n\t\"C:\\y\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring text = FormatThrown([&] {
            try
            {
                throw LocatedError("inner") << jvtlib::tag_errinfo_path(c.innerPath);
            }
            catch (...)
            {
                std::throw_with_nested(LocatedError("outer") << jvtlib::tag_errinfo_path(L"C:\\x"));
            }
        });
        EXPECT_EQ(c.expected, text);
    }
}

TEST(FormatExceptionMessage, CausesNestSeveralLevels)
{
    const std::wstring text = FormatThrown([] {
        try
        {
            try
            {
                throw std::runtime_error("deepest");
            }
            catch (...)
            {
                std::throw_with_nested(std::runtime_error("middle"));
            }
        }
        catch (...)
        {
            std::throw_with_nested(std::runtime_error("top"));
        }
    });

    // Each level adds one tab, to the Cause heading as well: top has none, middle one and deepest
    // two.
    EXPECT_EQ(L"Top.\n\nCause:\n\tMiddle.\n\n\tCause:\n\t\tDeepest.", text);
}

TEST(FormatExceptionMessage, UnknownExceptions)
{
    // An int has no message to show, but the nesting level still indents the fixed text.
    EXPECT_EQ(L"Unknown exception.", FormatThrown([] { throw 42; }));
    EXPECT_EQ(L"\tUnknown exception.", FormatThrown([] { throw 42; }, 1));

    // A cause that is not a std::exception is left out.
    const std::wstring text = FormatThrown([] {
        try
        {
            throw 42;
        }
        catch (...)
        {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    });
    // The Cause heading disappears together with the unusable cause.
    EXPECT_EQ(L"Outer.", text);
}

TEST(FormatExceptionMessage, FileExceptionShowsOnlyItsCodeAndPath)
{
    const std::wstring text = FormatThrown([] {
        // The macro also attaches the source location of the throw. Neither that nor the open mode
        // or file operation may appear after the message.
        BOOST_THROW_EXCEPTION(jvtlib::FileException("Could not open file",
                                                    std::error_code(ERROR_FILE_NOT_FOUND, kSystem))
                              << jvtlib::tag_errinfo_path(L"C:\\f.bin")
                              << jvtlib::tag_errinfo_openmode(jvtlib::FileOpenMode::In)
                              << jvtlib::tag_errinfo_file_op(jvtlib::FileOp::Open));
    });

    // Starts at the full stop, because the words between "Could not open file" and that stop are
    // not fixed by this test.
    const std::wstring expectedEnd =
        L".\n\nDetails:\n" + SystemText(ERROR_FILE_NOT_FOUND) + L" (system:2)\n\nPath:\n\"C:\\f.bin\"";
    ASSERT_GE(text.size(), expectedEnd.size()) << text;
    EXPECT_EQ(expectedEnd, text.substr(text.size() - expectedEnd.size()));
    EXPECT_EQ(0u, text.find(L"Could not open file")) << text;
}

TEST(ErrorCodeToText, SystemTextOrCategoryMessage)
{
    EXPECT_EQ(SystemText(5), jvtlib::ErrorCodeToText(std::error_code(5, kSystem), false));
    EXPECT_EQ(SystemText(5) + L" (system:5)", jvtlib::ErrorCodeToText(std::error_code(5, kSystem), true));
    EXPECT_EQ(SystemText(5), jvtlib::ErrorCodeToText(boost::system::error_code(5, boost::system::system_category()),
                                                     false));
    // Without this check the comparisons above would also hold if both sides were empty.
    EXPECT_FALSE(SystemText(5).empty());

    const std::error_code generic = std::make_error_code(std::errc::invalid_argument);
    EXPECT_EQ(jvtlib::Utf8ToWide(generic.message()) + L" (generic:22)", jvtlib::ErrorCodeToText(generic, true));
    // The value is printed with its sign, even when the category has no text.
    EXPECT_EQ(L" (silent:-3)", jvtlib::ErrorCodeToText(std::error_code(-3, kSilentCategory), true));
}

TEST(ThrowIfFailed, ThrowsOnlyForFailures)
{
    EXPECT_NO_THROW(jvtlib::ThrowIfFailed(S_OK, L"ok"));
    // S_FALSE is 1, a success code, so a test for anything other than S_OK would wrongly throw
    // here.
    EXPECT_NO_THROW(jvtlib::ThrowIfFailed(S_FALSE, L"false"));

    try
    {
        jvtlib::ThrowIfFailed(E_ACCESSDENIED, L"Could not do \u00E4");
        FAIL() << "no exception";
    }
    catch (const std::system_error& error)
    {
        EXPECT_EQ(&kSystem, &error.code().category());
        EXPECT_EQ(static_cast<int>(E_ACCESSDENIED), error.code().value());
        // Failure HRESULTs have the top bit set, so E_ACCESSDENIED must arrive as -2147024891 and
        // not be reduced to the Win32 code 5.
        EXPECT_LT(error.code().value(), 0);
        // The wide message is stored as UTF-8, where U+00E4 is C3 A4. Only the beginning is
        // compared, as system_error appends its own text.
        EXPECT_EQ(0u, std::string(error.what()).find("Could not do \xC3\xA4")) << error.what();
        // std::system_error is unrelated to boost::exception, so this cast succeeds only if the
        // thrown object derives from both. The function name found through it shows that the throw
        // location was recorded.
        const auto* located = dynamic_cast<const boost::exception*>(&error);
        ASSERT_NE(nullptr, located);
        EXPECT_NE(nullptr, boost::get_error_info<boost::throw_function>(*located));
    }
}

} // namespace
