// SPDX-License-Identifier: MIT
// Body zones and the selector item texts that name them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace duel {

enum Zone : std::int32_t {
    zone_none = 0,
    zone_head = 1,
    zone_chest = 2,
    zone_groin = 3,
    zone_legs = 4,
};

// Items of `udar` and `zahist`, in item order (zone_head first).
extern const std::array<std::string_view, 4> strike_items;
extern const std::array<std::string_view, 4> guard_items;

// A selector's text compared exactly with its items in order; no match is zone_none.
Zone strike_zone_from_text(std::string_view text);
Zone guard_zone_from_text(std::string_view text);

} // namespace duel
