/*
 * Checks that a GUID is written in braces with upper-case digits and leading zeros kept, so the
 * byte 0x02 appears as 02.
 */
#include <jvtlib/text/GuidText.h>

#include <gtest/gtest.h>

namespace
{

TEST(GuidToString, RegistryFormInUpperCase)
{
    // PKEY_ItemNameDisplay's format id.
    const GUID guid = {0xb725f130, 0x47ef, 0x101a, {0xa5, 0xf1, 0x02, 0x60, 0x8c, 0x9e, 0xeb, 0xac}};
    EXPECT_EQ(L"{B725F130-47EF-101A-A5F1-02608C9EEBAC}", jvtlib::GuidToString(guid));
    const GUID zero = {};
    EXPECT_EQ(L"{00000000-0000-0000-0000-000000000000}", jvtlib::GuidToString(zero));
}

} // namespace
