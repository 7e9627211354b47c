// SPDX-License-Identifier: MIT
// The ten numbers of the one duel a run plays; everything else lives in the window's fields.
#pragma once

#include <cstdint>

namespace duel {

struct DuelState {
    std::int32_t user_health = 0;
    std::int32_t user_health_left = 0;
    std::int32_t user_power = 0;
    std::int32_t user_strike_zone = 0;
    std::int32_t user_guard_zone = 0;
    std::int32_t comp_health = 0;
    std::int32_t comp_health_left = 0;
    std::int32_t comp_power = 0;
    std::int32_t comp_strike_zone = 0;
    std::int32_t comp_guard_zone = 0;
};

} // namespace duel
