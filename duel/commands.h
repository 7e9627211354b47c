// SPDX-License-Identifier: MIT
// What the duel's buttons and menu commands do, named once by the handler
// names the forms give them: every front end binds a form's on_click to this
// table, so a new command needs no front end's code.
#pragma once

#include "duel.h"

#include <functional>
#include <string_view>

namespace duel {

struct Command {
    std::string_view handler; // the form's on_click
    void (Duel::*run)(BattleView &view);
};

inline constexpr Command commands[] = {
    {"OkClick", &Duel::exchange_blows},
    {"new_gameClick", &Duel::new_game},
};

// The command of that handler name, or none: a name of the front end's own.
constexpr const Command *command_named(std::string_view handler)
{
    for (const Command &each : commands) {
        if (each.handler == handler)
            return &each;
    }
    return nullptr;
}

// A window's handler of that name: the command run on its duel and its view,
// or none when the engine has no command of the name.
inline std::function<void()> command_handler(std::string_view handler, Duel &duel, BattleView &view)
{
    if (const Command *command = command_named(handler))
        return [&duel, &view, run = command->run] { (duel.*run)(view); };
    return {};
}

// A window's handler of a name: the engine's command, or the member its own
// table (rows of `handler` and `run`) binds to the name; none for any other.
template <typename Window, typename Own>
std::function<void()> handler_of(std::string_view handler, Duel &duel, Window &window, const Own &own)
{
    if (std::function<void()> command = command_handler(handler, duel, window))
        return command;
    for (const auto &row : own) {
        if (row.handler == handler)
            return [&window, run = row.run] { (window.*run)(); };
    }
    return {};
}

} // namespace duel
