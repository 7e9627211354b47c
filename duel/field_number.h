// SPDX-License-Identifier: MIT
// Integers as the battle window's edit boxes show them: plain decimal text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duel {

// "-3", "0", "100": a minus sign for negatives, no leading zeros, spaces or grouping.
std::string format_number(std::int32_t value);
// The matching parse: an optional minus sign and digits, nothing else, within 32 bits.
std::optional<std::int32_t> parse_number(std::string_view text);

} // namespace duel
