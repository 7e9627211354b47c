// SPDX-License-Identifier: MIT
// One press of "Ок!".
#include "battle_view.h"
#include "duel.h"
#include "field_number.h"
#include "texts.h"
#include "zone.h"

namespace duel {

namespace {

std::int32_t read_health(const BattleView &view, std::string_view field)
{
    const std::string text = view.field_text(field);
    if (const auto value = parse_number(text))
        return *value;
    throw FieldValueError("'" + text + "' in " + std::string(field) + " is not a whole number");
}

} // namespace

void Duel::exchange_blows(BattleView &view)
{
    state_.user_health = 100;
    view.set_field_text(controls::Health_user_text, format_number(state_.user_health));
    state_.comp_health = 100;
    view.set_field_text(controls::health_comp_text, format_number(state_.comp_health));

    // Drawn on every press, decided duel or not, so the sequence depends only on
    // how many presses there have been.
    draw_exchange(state_, random_);

    state_.user_strike_zone = strike_zone_from_text(view.selector_text(controls::udar));
    state_.user_guard_zone = guard_zone_from_text(view.selector_text(controls::zahist));

    // The fields, not DuelState, hold the duel between presses.
    state_.user_health_left = read_health(view, controls::health_user_boi_text);
    state_.comp_health_left = read_health(view, controls::health_comp_boi_text);

    // The result shows at the first press after a fall, and the player's win
    // takes precedence when both have fallen.
    if (state_.comp_health_left <= 0) {
        view.set_field_text(controls::user_log, texts::won_user_log);
        view.set_field_text(controls::comp_log, texts::won_comp_log);
        view.play(SoundCue::Media3);
        return;
    }
    if (state_.user_health_left <= 0) {
        view.set_field_text(controls::user_log, texts::lost_user_log);
        view.set_field_text(controls::comp_log, texts::lost_comp_log);
        view.play(SoundCue::Media2);
        return;
    }

    player_blow(view);
    computer_blow(view);
}

void Duel::player_blow(BattleView &view)
{
    if (state_.user_strike_zone == zone_none || state_.user_guard_zone == zone_none) {
        view.set_field_text(controls::user_log, texts::missing_choice);
        view.play(SoundCue::media4);
        return;
    }
    const auto line = static_cast<std::size_t>(state_.user_strike_zone - 1);
    if (state_.user_strike_zone == state_.comp_guard_zone) {
        view.set_field_text(controls::user_log, texts::user_blocked[line]);
        view.set_field_text(controls::udar_comp_text, "0");
        return;
    }
    view.set_field_text(controls::user_log, texts::user_landed[line]);
    state_.comp_health_left -= state_.user_power;
    view.set_field_text(controls::health_comp_boi_text, format_number(state_.comp_health_left));
    view.set_field_text(controls::udar_comp_text, format_number(state_.user_power));
}

void Duel::computer_blow(BattleView &view)
{
    if (state_.user_guard_zone == zone_none || state_.user_strike_zone == zone_none) {
        view.set_field_text(controls::comp_log, texts::missing_choice);
        view.play(SoundCue::media4);
        return;
    }
    const auto line = static_cast<std::size_t>(state_.comp_strike_zone - 1);
    if (state_.comp_strike_zone == state_.user_guard_zone) {
        view.set_field_text(controls::comp_log, texts::comp_blocked[line]);
        view.set_field_text(controls::udar_user_text, "0");
        return;
    }
    view.set_field_text(controls::comp_log, texts::comp_landed[line]);
    state_.user_health_left -= state_.comp_power;
    view.set_field_text(controls::health_user_boi_text, format_number(state_.user_health_left));
    view.set_field_text(controls::udar_user_text, format_number(state_.comp_power));
}

} // namespace duel
