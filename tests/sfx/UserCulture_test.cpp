#include "UserCulture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// CTest runs this under several Unix locales (Wine takes the user's language from them) and
// names the culture it must read.
TEST(UserCulture, NamesTheLanguageAndCountryOfTheUsersLocale)
{
    const wchar_t* expected = _wgetenv(L"JVT_EXPECTED_USER_CULTURE");
    if (expected == nullptr)
        GTEST_SKIP() << "runs only with JVT_EXPECTED_USER_CULTURE set";
    EXPECT_EQ(expected, GetUserDefaultCulture())
        << "a locale that is not generated reads as en-US: see scripts/setup-packages.sh";
}

} // namespace
