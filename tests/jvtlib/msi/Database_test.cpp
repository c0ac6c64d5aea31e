/*
 * Checks the C++ wrapper around the Windows Installer database calls and the exception it throws.
 * A query runs in a fixed order: open the package, open a view on its handle, execute the view,
 * then fetch records until there are no more. When an open fails, the object is left with handle 0
 * and the exception carries the system's code. An exception can also own an installer record,
 * whose formatted text becomes part of the message. The packages come from the shared test support
 * code.
 */
#include <jvtlib/msi/Database.h>

#include "support/MsiTestPackages.h"

#include <gtest/gtest.h>

#include <msiquery.h>

#include <map>
#include <memory>
#include <string>

namespace
{

using jvtlib::msi::Database;
using jvtlib::msi::Exception;
using jvtlib::msi::Record;
using jvtlib::msi::View;
using jvtlib_test::MsiTestPackage;

// The order of the columns sets the field numbers of a fetched record: 1 is Property, 2 is Value.
// Installer fields count from 1.
const wchar_t kAllProperties[] = L"SELECT `Property`, `Value` FROM `Property`";
const char kMessagePrefix[] = "MSI error: ";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix simply compares as different, since position 0 is valid even
    // in an empty text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// msiinfo, a reader apart from msi.dll, sees the same rows as the wrapper.
TEST(MsiDatabase, FetchReturnsEveryRowOnceThenNoRecord)
{
    Database database;
    database.Open(MsiTestPackage(L"ids"), MSIDBOPEN_READONLY);
    EXPECT_EQ(MsiTestPackage(L"ids"), database.GetPath());
    View view;
    view.Open(database.GetHandle(), kAllProperties);
    // The 0 means no parameter record, as the query has no markers to fill.
    view.Execute(0);
    Record row;
    std::map<std::wstring, std::wstring> rows;
    // The same Record is used for every row. The call that finds no further row returns false and
    // also leaves the record without a handle, so the last row cannot be read by mistake after the
    // loop.
    while (view.Fetch(row))
        rows[row.GetString(1)] = row.GetString(2);

    EXPECT_EQ(0u, row.GetHandle());
    EXPECT_EQ(jvtlib_test::MsiinfoPropertyTable(L"ids"), rows);
    EXPECT_EQ(L"id from wixl: Grüße", rows[L"ZB_ZBLID"]);
}

TEST(MsiDatabase, EmptyFieldReadsAsEmptyText)
{
    Database database;
    database.Open(MsiTestPackage(L"ids"), MSIDBOPEN_READONLY);
    View view;
    view.Open(database.GetHandle(), L"SELECT `Key`, `Text` FROM `JvtFields`");
    view.Execute(0);
    Record row;
    ASSERT_TRUE(view.Fetch(row));
    EXPECT_EQ(L"empty", row.GetString(1));
    // A field without a value gives empty text and no exception.
    EXPECT_EQ(L"", row.GetString(2));
}

TEST(MsiDatabase, FailedOpenThrowsWithThePathAndKeepsNoHandle)
{
    Database database;
    // Opens a good package first, so the failure below also shows what becomes of an earlier
    // handle and path.
    database.Open(MsiTestPackage(L"ids"), MSIDBOPEN_READONLY);
    const std::wstring missing = MsiTestPackage(L"missing");
    try
    {
        database.Open(missing, MSIDBOPEN_READONLY);
        FAIL() << "opened a missing package";
    }
    catch (const Exception& error)
    {
        EXPECT_NE(0, error.code().value());
        EXPECT_EQ(std::system_category(), error.code().category());
        // The directory between the drive and the file name depends on where the packages lie, so
        // only the two ends of the quoted path are compared.
        const std::string expected = std::string(kMessagePrefix) + "Failed to open database \"" + "Z:";
        EXPECT_TRUE(StartsWith(error.what(), expected)) << error.what();
        EXPECT_NE(std::string::npos, std::string(error.what()).find("missing.msi\"")) << error.what();
    }
    EXPECT_EQ(0u, database.GetHandle());
    // The path still names the package opened before, although the handle is gone; whether a
    // database is open can be told only from the handle.
    EXPECT_EQ(MsiTestPackage(L"ids"), database.GetPath()) << "the former path stays";
}

// An unknown column, broken syntax and an unknown table give the same code. The one View is used
// for the three queries, and a failed open leaves it without a handle, ready for the next.
TEST(MsiDatabase, BadQueryThrowsTheInstallersCode)
{
    Database database;
    database.Open(MsiTestPackage(L"ids"), MSIDBOPEN_READONLY);
    View view;
    for (const wchar_t* query : {L"SELECT `Nothing` FROM `Property`", L"SELECT FROM WHERE", L"SELECT * FROM `NoTable`"})
    {
        SCOPED_TRACE(testing::Message() << query);
        try
        {
            view.Open(database.GetHandle(), query);
            FAIL() << "the view opened";
        }
        catch (const Exception& error)
        {
            EXPECT_EQ(ERROR_BAD_QUERY_SYNTAX, error.code().value());
            EXPECT_TRUE(StartsWith(error.what(), std::string(kMessagePrefix) + "Failed to open view")) << error.what();
        }
        EXPECT_EQ(0u, view.GetHandle());
    }
}

TEST(MsiException, MessageCarriesTheFormattedRecord)
{
    // Field 0 of an installer record is the template and [1] stands for field 1, so this one
    // formats to "The table is broken" with spaces around it. The message shows it trimmed and in
    // braces.
    const MSIHANDLE record = ::MsiCreateRecord(1);
    ASSERT_NE(0u, record);
    ::MsiRecordSetStringW(record, 0, L"  [1] is broken  ");
    ::MsiRecordSetStringW(record, 1, L"The table");
    // The exception takes over the handle, so the test must not close the record itself.
    const Exception error(record, ERROR_INSTALL_PACKAGE_INVALID, L"Failed to open database \"x.msi\"");
    // what() adds the system's text of the code after the message.
    EXPECT_TRUE(StartsWith(error.what(), "MSI error: Failed to open database \"x.msi\" { The table is broken }: "))
        << error.what();
    EXPECT_EQ(ERROR_INSTALL_PACKAGE_INVALID, error.code().value());
    EXPECT_EQ(record, error.GetRecord());

    // Without a record the message has no braces and GetRecord gives 0.
    const Exception plain(ERROR_NO_MORE_ITEMS, L"Failed to fetch record from view");
    EXPECT_TRUE(StartsWith(plain.what(), "MSI error: Failed to fetch record from view: ")) << plain.what();
    EXPECT_EQ(0u, plain.GetRecord());
}

// Exceptions may be copied while they are thrown and caught, so the record must not be closed
// together with the first copy.
TEST(MsiException, CopiesShareTheRecordUntilTheLastGoes)
{
    const MSIHANDLE record = ::MsiCreateRecord(2);
    ASSERT_NE(0u, record);
    auto first = std::make_unique<Exception>(record, ERROR_FUNCTION_FAILED, L"failed");
    auto copy = std::make_unique<Exception>(*first);
    // The original goes first, to show that the copy does not depend on it.
    first.reset();
    EXPECT_EQ(2u, ::MsiRecordGetFieldCount(record)) << "the copy keeps the record open";
    copy.reset();
    EXPECT_EQ(static_cast<UINT>(-1), ::MsiRecordGetFieldCount(record)) << "the last copy closed it";
}

// When formatting fails, the failed call and its code take the place of the record's text and
// nothing is thrown, so the main message is still delivered. FormatMsiError returns the message
// alone; the system's text for the code is added by the exception.
TEST(MsiException, MissingRecordIsNamedByTheFormattingError)
{
    EXPECT_EQ(L"MsiFormatRecordW error 6", jvtlib::msi::FormatMsiRecord(0, 0));
    EXPECT_EQ("MSI error: Failed to execute view { MsiFormatRecordW error 6 }",
              jvtlib::msi::FormatMsiError(0, L"Failed to execute view"));
}

} // namespace
