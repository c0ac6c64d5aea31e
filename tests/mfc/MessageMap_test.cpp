#include <mfc/MessageMap.h>

#include <gtest/gtest.h>

#include <iterator>

namespace
{

bool HandleBaseApp(CDialog&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleDerivedApp(CDialog&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleBaseOk(CDialog&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleDerivedEditChange(CDialog&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleRegistered(CDialog&, WPARAM, LPARAM, LRESULT&) { return true; }

constexpr UINT kAppMessage = WM_APP + 1;
constexpr UINT kOtherAppMessage = WM_APP + 2;
constexpr UINT kEditId = 1009;
// Stands for a registered message: 0 until "registered" by the test.
UINT g_registeredMessage = 0;

const MessageMapEntry kBaseEntries[] = {
    MessageEntry(kAppMessage, &HandleBaseApp),
    CommandEntry(IDOK, BN_CLICKED, &HandleBaseOk),
    RegisteredMessageEntry(&g_registeredMessage, &HandleRegistered),
};
const MessageMap kBaseMap = {nullptr, kBaseEntries, std::size(kBaseEntries)};

const MessageMapEntry kDerivedEntries[] = {
    MessageEntry(kAppMessage, &HandleDerivedApp),
    CommandEntry(kEditId, EN_CHANGE, &HandleDerivedEditChange),
};
const MessageMap kDerivedMap = {&kBaseMap, kDerivedEntries, std::size(kDerivedEntries)};

MessageHandler FoundHandler(UINT message, WPARAM wParam)
{
    const MessageMapEntry* entry = FindMessageEntry(&kDerivedMap, message, wParam);
    return entry != nullptr ? entry->handler : nullptr;
}

TEST(MessageMap, DerivedEntriesComeFirstAndBaseEntriesStillMatch)
{
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        MessageHandler expected;
    };
    const Case cases[] = {
        {"derived shadows base", kAppMessage, 0, &HandleDerivedApp},
        {"command of the base", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), &HandleBaseOk},
        {"command of the derived", WM_COMMAND, MAKEWPARAM(kEditId, EN_CHANGE), &HandleDerivedEditChange},
        {"other notification code", WM_COMMAND, MAKEWPARAM(IDOK, EN_CHANGE), nullptr},
        {"other control id", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), nullptr},
        {"message in no map", kOtherAppMessage, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FoundHandler(c.message, c.wParam));
    }
}

TEST(MessageMap, RegisteredMessageIsReadWhenDispatched)
{
    // Before registration the entry matches nothing, WM_NULL included.
    g_registeredMessage = 0;
    EXPECT_EQ(nullptr, FoundHandler(0, 0));

    g_registeredMessage = 0xC123;
    EXPECT_EQ(&HandleRegistered, FoundHandler(0xC123, 0));
    EXPECT_EQ(nullptr, FoundHandler(0xC124, 0));
    g_registeredMessage = 0;
}

} // namespace
