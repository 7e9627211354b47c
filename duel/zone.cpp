// SPDX-License-Identifier: MIT
#include "zone.h"

#include "texts.h"

namespace duel {

// Position carries the meaning: the item at index i names Zone i + 1, so reordering either list
// would change which zone a choice selects.
const std::array<std::string_view, 4> strike_items = {
    texts::strike_head, texts::strike_chest, texts::strike_groin, texts::strike_legs};
const std::array<std::string_view, 4> guard_items = {
    texts::guard_head, texts::guard_chest, texts::guard_groin, texts::guard_legs};

namespace {

Zone zone_from_items(const std::array<std::string_view, 4> &items, std::string_view text)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        // For strike_items, "В пах!" matches at index 2 and gives 3, zone_groin; without its
        // exclamation mark it matches nothing.
        if (items[i] == text)
            return static_cast<Zone>(i + 1);
    }
    return zone_none;
}

} // namespace

Zone strike_zone_from_text(std::string_view text)
{
    return zone_from_items(strike_items, text);
}

Zone guard_zone_from_text(std::string_view text)
{
    return zone_from_items(guard_items, text);
}

} // namespace duel
