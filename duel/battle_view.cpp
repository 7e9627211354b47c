// SPDX-License-Identifier: MIT
#include "battle_view.h"

namespace duel {

std::string_view control_name(Selector selector)
{
    switch (selector) {
    case Selector::udar: return "udar";
    case Selector::zahist: return "zahist";
    }
    return "invalid selector";
}

std::string_view control_name(Field field)
{
    switch (field) {
    case Field::Health_user_text: return "Health_user_text";
    case Field::health_user_boi_text: return "health_user_boi_text";
    case Field::udar_user_text: return "udar_user_text";
    case Field::health_comp_text: return "health_comp_text";
    case Field::health_comp_boi_text: return "health_comp_boi_text";
    case Field::udar_comp_text: return "udar_comp_text";
    case Field::user_log: return "user_log";
    case Field::comp_log: return "comp_log";
    }
    return "invalid field";
}

std::string announcement(const BattleView &view)
{
    std::string text;
    std::string previous;
    for (const Field line : result_lines) {
        std::string current = view.field_text(line);
        if (current.empty() || current == previous)
            continue;
        if (!text.empty())
            text += '\n';
        text += current;
        previous = std::move(current);
    }
    return text;
}

} // namespace duel
