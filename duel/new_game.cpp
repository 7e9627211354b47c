// SPDX-License-Identifier: MIT
// "Нова гра": the only way out of a decided duel.
#include "battle_view.h"
#include "duel.h"
#include "field_number.h"
#include "texts.h"

namespace duel {

void Duel::new_game(BattleView &view)
{
    state_.user_health_left = 100;
    view.set_field_text(Field::health_user_boi_text, format_number(state_.user_health_left));
    state_.comp_health_left = 100;
    view.set_field_text(Field::health_comp_boi_text, format_number(state_.comp_health_left));
    view.set_field_text(Field::user_log, texts::new_game_user_log);
    view.set_field_text(Field::comp_log, texts::new_game_comp_log);
    view.play(SoundCue::Media1);
    view.announce(announcement(view));
}

} // namespace duel
