// SPDX-License-Identifier: MIT
// The windows as data for the front ends in C++: what forms/compile_forms
// makes of the Designer forms, in the description's neutral terms (keys by
// name, colours by role), which win32/form_codes maps to Windows' own. Win32
// builds its windows from it; Qt, whose windows uic builds, takes from it what
// they do not say (handlers, panes, the tab order's start, item metrics). Plain
// C++: it compiles on any platform, and the forms' contract is checked on each.
#pragma once

#include "form_control.h" // Control, made from the properties' declarations

#include <cstddef>
#include <string_view>

namespace form {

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
