// SPDX-License-Identifier: MIT
#include "field_number.h"

#include <charconv>

namespace duel {

// Converts between numbers and field text; a failed parse yields nullopt, leaving the error to the
// caller.
std::string format_number(std::int32_t value)
{
    return std::to_string(value);
}

std::optional<std::int32_t> parse_number(std::string_view text)
{
    std::int32_t value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12a" parses as 12 but stops short of the end; 2147483648 sets ec.
    if (text.empty() || ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace duel
