// SPDX-License-Identifier: MIT
// The duel's random source: a fixed linear congruential step that is never seeded,
// so every run draws the same sequence and a duel can be replayed press by press.
#pragma once

#include <cstdint>

namespace duel {

class RandomSource {
public:
    // n must be positive; returns 0..n-1 and advances rand_seed by one step.
    std::int32_t random_int(std::int32_t n);

    std::uint32_t rand_seed = 0;
};

} // namespace duel
