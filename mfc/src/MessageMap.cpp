#include <mfc/MessageMap.h>

bool MatchesEntry(const MessageMapEntry& entry, UINT message, WPARAM wParam) noexcept
{
    if (entry.registeredMessage != nullptr)
        return *entry.registeredMessage != 0 && *entry.registeredMessage == message;
    if (entry.message != message)
        return false;
    if (message == WM_COMMAND)
        return entry.controlId == LOWORD(wParam) && entry.notifyCode == HIWORD(wParam);
    return true;
}

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam) noexcept
{
    for (; map != nullptr; map = map->base)
    {
        for (std::size_t index = 0; index < map->count; ++index)
        {
            if (MatchesEntry(map->entries[index], message, wParam))
                return &map->entries[index];
        }
    }
    return nullptr;
}
