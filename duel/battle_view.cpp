// SPDX-License-Identifier: MIT
#include "battle_view.h"

namespace duel {

std::string announcement(const BattleView &view)
{
    std::string text;
    std::string previous;
    for (const Field line : result_lines) {
        std::string current = view.field_text(line);
        // When a strike or guard choice is missing, both logs hold the same reminder, so it is
        // announced once.
        if (current.empty() || current == previous)
            continue;
        // The separator goes in front, so skipped lines leave no stray break.
        if (!text.empty())
            text += '\n';
        text += current;
        previous = std::move(current);
    }
    return text;
}

} // namespace duel
