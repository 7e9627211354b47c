// SPDX-License-Identifier: MIT
// The handlers each form names, as every front end binds them: the battle
// window's menu and button, and the About box's buttons. A C++ front end that
// binds another set fails its build, and the forms' contract test checks that
// the forms name only these.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace form {

// A window's handlers by name, as its form names them.
template <typename Window> using HandlerTable = std::pair<std::string_view, void (Window::*)()>;

// Whether a window binds exactly the handlers its form may name, in their order.
template <typename Window, std::size_t count, std::size_t named>
constexpr bool bindsExactly(const HandlerTable<Window> (&table)[count], const std::string_view (&names)[named])
{
    if (count != named)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].first != names[i])
            return false;
    }
    return true;
}

// The handler a table binds to a name, or none.
template <typename Window, std::size_t count>
constexpr void (Window::*memberNamed(const HandlerTable<Window> (&table)[count], std::string_view name))()
{
    for (const auto &[each, member] : table) {
        if (each == name)
            return member;
    }
    return nullptr;
}

} // namespace form

namespace form::handlers {

inline constexpr std::string_view index[] = {"N2Click", "OkClick", "new_gameClick", "N4Click"};
inline constexpr std::string_view AboutBox[] = {"OKButtonClick", "Button1Click", "Button2Click", "Button3Click",
                                                "Button5Click"};

// The table a window binds its form's handlers with: every C++ front end's
// battle window and About box has a member of each name. A front end checks
// it against the names with form::bindsExactly.
template <typename Window>
inline constexpr HandlerTable<Window> index_table[] = {
    {"N2Click", &Window::N2Click},
    {"OkClick", &Window::OkClick},
    {"new_gameClick", &Window::new_gameClick},
    {"N4Click", &Window::N4Click},
};
template <typename Window>
inline constexpr HandlerTable<Window> AboutBox_table[] = {
    {"OKButtonClick", &Window::OKButtonClick}, {"Button1Click", &Window::Button1Click},
    {"Button2Click", &Window::Button2Click},   {"Button3Click", &Window::Button3Click},
    {"Button5Click", &Window::Button5Click},
};

} // namespace form::handlers
