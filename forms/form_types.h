// SPDX-License-Identifier: MIT
// The types of the C++ front ends' table (form_table.h): a control's kind and
// a colour of the description, by role or value.
#pragma once

#include <cstdint>

namespace form {

enum class Kind { label, image, group_box, panel, edit, drop_down_list, push_button, text_pane };

// A colour of the description: none, a fixed value, or a desktop role with the
// value it has by default (a front end with the user's scheme draws the role).
enum class Role : std::uint8_t { active_border, active_caption_gradient, face, light };

struct Colour {
    enum class Source : std::uint8_t { none, role, fixed } source = Source::none;
    Role role = Role::face;
    std::uint8_t red = 0, green = 0, blue = 0;
};
inline constexpr Colour no_colour{};
constexpr Colour role_colour(Role role, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return {Colour::Source::role, role, r, g, b};
}
constexpr Colour rgb_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return {Colour::Source::fixed, Role::face, r, g, b};
}

} // namespace form
