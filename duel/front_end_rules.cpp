// SPDX-License-Identifier: MIT
#include "front_end_rules.h"

#include <algorithm>

namespace duel {

namespace {

// The length of the UTF-8 sequence that starts with this byte (1 for a stray one).
std::size_t sequence_length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string program_title(std::string_view program_path, const LowerCase &lower)
{
    std::string_view name = program_path;
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return {};
    const std::size_t first = std::min(sequence_length(static_cast<unsigned char>(name.front())), name.size());
    return std::string(name.substr(0, first)) + lower(name.substr(first));
}

std::string error_sentence(std::string_view text)
{
    std::string sentence(text);
    if (sentence.empty() || sentence.back() != '.')
        sentence += '.';
    return sentence;
}

} // namespace duel
