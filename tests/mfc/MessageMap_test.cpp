/*
 * Looks messages up in two chained tables, a derived map that points to a base map, and checks
 * which handler FindMessageEntry picks. The handlers are never run: their addresses are compared,
 * so returning true is all they need. The tests go from plain and command messages to
 * notifications, which also need an NMHDR, and end with an entry whose message number is read from
 * a global at lookup time.
 */
#include <mfc/MessageMap.h>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <richedit.h>

#include <iterator>

namespace
{

bool HandleBaseApp(CWnd&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleDerivedApp(CWnd&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleBaseOk(CWnd&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleDerivedEditChange(CWnd&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleRegistered(CWnd&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleLinkNotify(CWnd&, WPARAM, LPARAM, LRESULT&) { return true; }
bool HandleReflectedLink(CWnd&, WPARAM, LPARAM, LRESULT&) { return true; }

constexpr UINT kAppMessage = WM_APP + 1;
constexpr UINT kOtherAppMessage = WM_APP + 2;
constexpr UINT kEditId = 1009;
// Stands for a registered message: 0 until "registered" by the test.
UINT g_registeredMessage = 0;

// The first entry has the same message as the first derived entry, so a lookup from the derived
// map must not reach it. The registered entry holds the address of the global, not its value, so
// the number can change after this constant table is built.
const MessageMapEntry kBaseEntries[] = {
    MessageEntry(kAppMessage, &HandleBaseApp),
    CommandEntry(IDOK, BN_CLICKED, &HandleBaseOk),
    RegisteredMessageEntry(&g_registeredMessage, &HandleRegistered),
};
// A null base pointer ends the chain. std::size keeps the count in step when entries are added.
const MessageMap kBaseMap = {nullptr, kBaseEntries, std::size(kBaseEntries)};

// Both link entries use EN_LINK, but the reflected one names no control id. They differ by the
// message they answer to, WM_NOTIFY or WM_REFLECT_NOTIFY.
const MessageMapEntry kDerivedEntries[] = {
    MessageEntry(kAppMessage, &HandleDerivedApp),
    CommandEntry(kEditId, EN_CHANGE, &HandleDerivedEditChange),
    NotifyEntry(kEditId, EN_LINK, &HandleLinkNotify),
    ReflectNotifyEntry(EN_LINK, &HandleReflectedLink),
};
const MessageMap kDerivedMap = {&kBaseMap, kDerivedEntries, std::size(kDerivedEntries)};

// Starts at the derived map and passes the header as LPARAM, the way WM_NOTIFY carries it. No
// match becomes a null handler, so a case can simply expect nullptr.
MessageHandler FoundHandler(UINT message, WPARAM wParam, const NMHDR* header = nullptr)
{
    const MessageMapEntry* entry =
        FindMessageEntry(&kDerivedMap, message, wParam, reinterpret_cast<LPARAM>(header));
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
    // MAKEWPARAM puts the control id in the low word and the notification code in the high word.
    // The two near misses each change one half of the matching IDOK and BN_CLICKED pair.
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

TEST(MessageMap, NotificationsMatchTheirControlAndCode)
{
    struct Case
    {
        const char* name;
        UINT message;
        NMHDR header;
        MessageHandler expected;
    };
    const Case cases[] = {
        {"link of the edit", WM_NOTIFY, {nullptr, kEditId, EN_LINK}, &HandleLinkNotify},
        {"link of another control", WM_NOTIFY, {nullptr, kEditId + 1, EN_LINK}, nullptr},
        {"other code of the edit", WM_NOTIFY, {nullptr, kEditId, EN_REQUESTRESIZE}, nullptr},
        {"reflected link, any id", WM_REFLECT_NOTIFY, {nullptr, 77, EN_LINK}, &HandleReflectedLink},
        {"reflected other code", WM_REFLECT_NOTIFY, {nullptr, 77, EN_REQUESTRESIZE}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FoundHandler(c.message, c.header.idFrom, &c.header));
    }
    EXPECT_EQ(nullptr, FoundHandler(WM_NOTIFY, 0, nullptr)) << "a notification without header matches nothing";
}

TEST(MessageMap, RegisteredMessageIsReadWhenDispatched)
{
    // Before registration the entry matches nothing, WM_NULL included.
    g_registeredMessage = 0;
    EXPECT_EQ(nullptr, FoundHandler(0, 0));

    // The number is set after the tables were built and must match exactly: 0xC123 is found, its
    // neighbour 0xC124 is not.
    g_registeredMessage = 0xC123;
    EXPECT_EQ(&HandleRegistered, FoundHandler(0xC123, 0));
    EXPECT_EQ(nullptr, FoundHandler(0xC124, 0));
    // The global outlives the test, so it goes back to the unregistered state.
    g_registeredMessage = 0;
}

} // namespace
