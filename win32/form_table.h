// SPDX-License-Identifier: MIT
// The windows as data: what scripts/ui_to_win32 makes of the Designer forms, so
// the Win32 front end is laid out by the same description as the Qt one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace form {

enum class Kind { label, image, group_box, panel, edit, drop_down_list, push_button, text_pane };

// A colour of the description: none, a Windows system colour index, or a fixed value.
struct Colour {
    enum class Source : std::uint8_t { none, system, fixed } source = Source::none;
    int system_index = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
};
inline constexpr Colour no_colour{};
constexpr Colour system_colour(int index) { return {Colour::Source::system, index}; }
constexpr Colour rgb_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return {Colour::Source::fixed, 0, r, g, b};
}

struct Control {
    Kind kind;
    const char *name;
    int parent;                // index of the group box or panel it sits in, or -1
    int x, y, width, height;   // in the window's client area, at 96 dpi
    const wchar_t *text;       // nullptr: none
    const wchar_t *const *items;
    std::size_t item_count;
    bool read_only;
    bool vertical_scroll;
    bool default_button;
    Colour background;
    Colour text_colour;
    int points;                // 0: the window's font
    bool bold;
    const char *on_click;      // the handler's name, or nullptr
    int tab;                   // place in the window's tab order, or -1
    const wchar_t *accessible_name;
};

struct MenuItem {
    const char *name;
    int parent;                // index of its popup in the menu, or -1 for the menu bar
    const wchar_t *text;
    int key;                   // virtual key of its shortcut, or 0
    int modifiers;             // FCONTROL and the like
    const wchar_t *shortcut;   // as the menu shows it, or nullptr
    const char *on_click;
};

struct Form {
    const char *name;
    const wchar_t *class_name;
    const wchar_t *caption;
    int width, height;         // the client area at 96 dpi
    const wchar_t *font_family;
    int points;
    Colour background;
    const Control *controls;
    std::size_t control_count;
    const MenuItem *menu;
    std::size_t menu_count;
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
