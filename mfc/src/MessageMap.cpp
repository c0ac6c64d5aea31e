/*
 * Finds the handler entry for a message by searching a class's own entries first and then those of
 * its base maps. The first match wins, so a derived class's entry hides a base entry for the same
 * message, and order matters within one map too.
 */
#include <mfc/MessageMap.h>

bool MatchesEntry(const MessageMapEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // A registered message's number is known only at run time, so it is read through the pointer.
    // Zero means not registered yet and must not match, or the entry would catch WM_NULL.
    if (entry.registeredMessage != nullptr)
        return *entry.registeredMessage != 0 && *entry.registeredMessage == message;
    if (entry.message != message)
        return false;
    switch (message)
    {
    case WM_COMMAND:
        // The low word is the control or menu id, the high word the notification code. A
        // kAnyCommandId entry ignores both.
        return entry.controlId == kAnyCommandId ||
               (entry.controlId == LOWORD(wParam) && entry.notifyCode == HIWORD(wParam));
    case WM_NOTIFY:
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header != nullptr && entry.controlId == header->idFrom && entry.notifyCode == header->code;
    }
    case WM_REFLECT_NOTIFY:
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The child itself receives a reflected notification, so its id is not compared.
        return header != nullptr && entry.notifyCode == header->code;
    }
    default:
        return true;
    }
}

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    for (; map != nullptr; map = map->base)
    {
        for (std::size_t index = 0; index < map->count; ++index)
        {
            if (MatchesEntry(map->entries[index], message, wParam, lParam))
                return &map->entries[index];
        }
    }
    return nullptr;
}
