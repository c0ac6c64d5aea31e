#pragma once
// Skips a test for something this machine lacks, or fails it where every test must run
// (JVT_NO_SKIPS=1: scripts/test.sh sets it, so CI cannot pass without the check).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

namespace jvtlib_test
{

inline bool SkipsAreFailures()
{
    const wchar_t* value = _wgetenv(L"JVT_NO_SKIPS");
    return value != nullptr && std::wcscmp(value, L"1") == 0;
}

} // namespace jvtlib_test

// Use as a statement in a test body; it returns from the test either way.
#define JVT_SKIP_OR_FAIL(reason)                                                                       \
    do                                                                                                 \
    {                                                                                                  \
        if (jvtlib_test::SkipsAreFailures())                                                           \
            FAIL() << (reason) << "; every test must run here (JVT_NO_SKIPS=1)";                       \
        GTEST_SKIP() << (reason);                                                                      \
    } while (false)
