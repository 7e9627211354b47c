// SPDX-License-Identifier: MIT
// How a C++ window binds the handlers its form names. A pane button shows its
// pane and needs none; of the rest (form_handler_names.h), the engine's
// commands run the duel and a window has members for its own. A window checks
// at compile time that the two together have every name its form gives.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

namespace form {

// A window's own handler, by the name its form gives.
template <typename Window> struct Handler {
    std::string_view handler;
    void (Window::*run)();
};

// The window's handler of a name in its table, or none.
template <typename Window, typename Table>
std::function<void()> handlerNamed(Window *window, const Table &table, std::string_view name)
{
    for (const Handler<Window> &each : table) {
        if (each.handler == name)
            return [window, run = each.run] { (window->*run)(); };
    }
    return {};
}

// Whether each name is in one of the tables (each row has a `handler`).
template <typename Names, typename... Tables> constexpr bool bindsEvery(const Names &names, const Tables &...tables)
{
    const auto in = [](const auto &table, std::string_view name) {
        return std::any_of(std::begin(table), std::end(table), [name](const auto &row) { return row.handler == name; });
    };
    return std::all_of(std::begin(names), std::end(names),
                       [&](std::string_view name) { return (in(tables, name) || ...); });
}

} // namespace form
