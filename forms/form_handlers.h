// SPDX-License-Identifier: MIT
// How a C++ window binds the handlers its form names. The names, and each
// form's table of members, are made from the forms (form_handler_names.h), so
// a window that lacks a member of a name the form gives fails its build.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace form {

// A window's handlers by name, as its form names them.
template <typename Window> using HandlerTable = std::pair<std::string_view, void (Window::*)()>;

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
