// SPDX-License-Identifier: MIT
#include "random_source.h"

namespace duel {

std::int32_t RandomSource::random_int(std::int32_t n)
{
    rand_seed = rand_seed * 134775813u + 1u;
    // Scale by the upper half of the 64-bit product: no rejection, no modulo.
    const std::uint64_t product = std::uint64_t{rand_seed} * static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(product >> 32);
}

} // namespace duel
