// SPDX-License-Identifier: MIT
// The handlers each form names, as every front end binds them: the battle
// window's menu and button, and the About box's buttons. A front end that
// binds another set fails its build (Win32) or its start (Qt), and the forms'
// contract test checks that the forms name only these.
#pragma once

#include <string_view>

namespace form::handlers {

inline constexpr std::string_view index[] = {"N2Click", "OkClick", "new_gameClick", "N4Click"};
inline constexpr std::string_view AboutBox[] = {"OKButtonClick", "Button1Click", "Button2Click", "Button3Click",
                                                "Button5Click"};

} // namespace form::handlers
