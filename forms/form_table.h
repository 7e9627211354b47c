// SPDX-License-Identifier: MIT
// The windows as data for the front ends in C++: what forms/compile_forms
// makes of the Designer forms, in the description's neutral terms (keys by
// name, colours by role), which win32/form_codes maps to Windows' own. Win32
// builds its windows from it; Qt, whose windows uic builds, takes from it what
// they do not say (handlers, panes, the tab order's start, item metrics). Plain
// C++: it compiles on any platform, and the forms' contract is checked on each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

struct Control {
    Kind kind = Kind::label;
    const char *name = nullptr;
    int parent = -1;                        // index of the group box or panel it sits in, or -1
    int x = 0, y = 0, width = 0, height = 0; // in the window's client area, at 96 dpi
    const wchar_t *text = nullptr;          // nullptr: none
    const wchar_t *const *items = nullptr;
    std::size_t item_count = 0;
    bool read_only = false;
    bool vertical_scroll = false;
    bool default_button = false;
    Colour background{};
    Colour text_colour{};
    int points = 0;                         // 0: the window's font
    bool bold = false;
    const char *on_click = nullptr;         // the handler's name, or nullptr
    int tab = -1;                           // place in the window's tab order, or -1
    const wchar_t *accessible_name = nullptr;
    const char *shows_pane = nullptr;       // a button's: the pane it shows, the form's other panes hidden
    int item_height = 0, item_indent = 0;   // a selector's items, at 96 dpi
};

// A menu command's shortcut, by the key's name: "F1".."F12" or a letter "A".."Z".
struct Shortcut {
    const char *key = nullptr; // nullptr: none
    bool ctrl = false;
    const wchar_t *text = nullptr; // as the menu shows it
};

struct MenuItem {
    const char *name = nullptr;
    int parent = -1; // index of its popup in the menu, or -1 for the menu bar
    const wchar_t *text = nullptr;
    Shortcut shortcut{};
    const char *on_click = nullptr;
};

struct Form {
    const char *name = nullptr;
    const wchar_t *class_name = nullptr;
    const wchar_t *caption = nullptr;
    int width = 0, height = 0;         // the client area at 96 dpi
    const wchar_t *font_family = nullptr;
    int points = 0;
    Colour background{};
    const Control *controls = nullptr;
    std::size_t control_count = 0;
    const MenuItem *menu = nullptr;
    std::size_t menu_count = 0;
};

extern const Form index;    // the battle window
extern const Form AboutBox; // the About box

// Control and menu command identifiers: where each stands in its table, from a
// base, so the window and a program that drives it agree on them.
inline constexpr int first_control_id = 1000;
inline constexpr int first_command_id = 2000;

inline int control_id(const Form &f, std::string_view name)
{
    for (std::size_t i = 0; i < f.control_count; ++i) {
        if (name == f.controls[i].name)
            return first_control_id + static_cast<int>(i);
    }
    return -1;
}

inline int command_id(const Form &f, std::string_view name)
{
    for (std::size_t i = 0; i < f.menu_count; ++i) {
        if (name == f.menu[i].name)
            return first_command_id + static_cast<int>(i);
    }
    return -1;
}

} // namespace form
