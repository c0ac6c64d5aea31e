/*
 * Checks how the builder joins pieces into one command line: a single blank between pieces, quotes
 * only around arguments that need them, and raw text taken as it stands.
 */
#include <jvtlib/sys/CommandLineBuilder.h>

#include <gtest/gtest.h>

namespace
{

TEST(CommandLineBuilder, StartsEmptyAndPutsNoBlankBeforeTheFirstArgument)
{
    jvtlib::CommandLineBuilder builder;
    EXPECT_EQ(L"", builder.GetText());
    builder.Append(L"/i");
    EXPECT_EQ(L"/i", builder.GetText());
}

TEST(CommandLineBuilder, SeparatesArgumentsByOneBlankAndQuotesEach)
{
    jvtlib::CommandLineBuilder builder;
    // The empty argument still adds a pair of quotes, so it keeps its place as the third argument
    // when the line is split again.
    builder.Append(L"/i").Append(L"C:\\My Dir\\setup.msi").Append(L"");
    EXPECT_EQ(L"/i \"C:\\My Dir\\setup.msi\" \"\"", builder.GetText());
}

TEST(CommandLineBuilder, OptionAndValueAreTwoArguments)
{
    jvtlib::CommandLineBuilder builder;
    builder.Append(L"/i").Append(L"-m", L"C:\\a b\\SetupValues.dat");
    EXPECT_EQ(L"/i -m \"C:\\a b\\SetupValues.dat\"", builder.GetText());
}

TEST(CommandLineBuilder, RawTextIsAppendedUnchanged)
{
    jvtlib::CommandLineBuilder builder;
    builder.AppendRaw(L"/qb \"A=1 2\"");
    EXPECT_EQ(L"/qb \"A=1 2\"", builder.GetText());
    builder.Append(L"x y").AppendRaw(L"TARGETDIR=\"C:\\a\\\"");
    EXPECT_EQ(L"/qb \"A=1 2\" \"x y\" TARGETDIR=\"C:\\a\\\"", builder.GetText());
}

} // namespace
