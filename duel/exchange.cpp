// SPDX-License-Identifier: MIT
// One press of "Ок!".
#include "battle_view.h"
#include "duel.h"
#include "field_number.h"
#include "texts.h"
#include "zone.h"

#include <array>

namespace duel {

namespace {

std::int32_t read_health(const BattleView &view, Field field)
{
    const std::string text = view.field_text(field);
    if (const auto value = parse_number(text))
        return *value;
    throw FieldValueError("'" + text + "' in " + std::string(control_name(field)) + " is not a whole number");
}

// One fighter's blow: the two blows are mirror images of each other.
struct BlowSide {
    std::int32_t DuelState::*strike; // the striker's zone
    std::int32_t DuelState::*guard;  // the zone the victim guards
    std::int32_t DuelState::*power;
    std::int32_t DuelState::*victim_left;
    Field log;         // the line about the blow
    Field victim_left_field;
    Field took;        // what the blow took from the victim
    const std::array<std::string_view, 4> &blocked;
    const std::array<std::string_view, 4> &landed;
};

const BlowSide player_blow{&DuelState::user_strike_zone, &DuelState::comp_guard_zone,
                           &DuelState::user_power,       &DuelState::comp_health_left,
                           Field::user_log,              Field::health_comp_boi_text,
                           Field::udar_comp_text,        texts::user_blocked,
                           texts::user_landed};
const BlowSide computer_blow{&DuelState::comp_strike_zone, &DuelState::user_guard_zone,
                             &DuelState::comp_power,       &DuelState::user_health_left,
                             Field::comp_log,              Field::health_user_boi_text,
                             Field::udar_user_text,        texts::comp_blocked,
                             texts::comp_landed};

void resolve_blow(BattleView &view, DuelState &state, const BlowSide &side)
{
    // Either missing choice stops both blows, each with its own reminder and cue.
    if (state.user_strike_zone == zone_none || state.user_guard_zone == zone_none) {
        view.set_field_text(side.log, texts::missing_choice);
        view.play(SoundCue::media4);
        return;
    }
    const std::int32_t strike = state.*side.strike;
    const auto line = static_cast<std::size_t>(strike - 1);
    if (strike == state.*side.guard) {
        view.set_field_text(side.log, side.blocked[line]);
        view.set_field_text(side.took, "0");
        return;
    }
    view.set_field_text(side.log, side.landed[line]);
    state.*side.victim_left -= state.*side.power;
    view.set_field_text(side.victim_left_field, format_number(state.*side.victim_left));
    view.set_field_text(side.took, format_number(state.*side.power));
}

} // namespace

void draw_exchange(DuelState &state, RandomSource &random)
{
    state.user_power = random.random_int(5) + 1;
    state.comp_power = random.random_int(5) + 1;
    state.comp_strike_zone = random.random_int(4) + 1;
    state.comp_guard_zone = random.random_int(4) + 1;
}

void Duel::exchange_blows(BattleView &view)
{
    exchange(view);
    view.announce(announcement(view));
}

void Duel::exchange(BattleView &view)
{
    state_.user_health = 100;
    view.set_field_text(Field::Health_user_text, format_number(state_.user_health));
    state_.comp_health = 100;
    view.set_field_text(Field::health_comp_text, format_number(state_.comp_health));

    // Drawn on every press, decided duel or not, so the sequence depends only on
    // how many presses there have been.
    draw_exchange(state_, random_);

    state_.user_strike_zone = strike_zone_from_text(view.selector_text(Selector::udar));
    state_.user_guard_zone = guard_zone_from_text(view.selector_text(Selector::zahist));

    // The fields, not DuelState, hold the duel between presses.
    state_.user_health_left = read_health(view, Field::health_user_boi_text);
    state_.comp_health_left = read_health(view, Field::health_comp_boi_text);

    // The result shows at the first press after a fall, and the player's win
    // takes precedence when both have fallen.
    if (state_.comp_health_left <= 0) {
        view.set_field_text(Field::user_log, texts::won_user_log);
        view.set_field_text(Field::comp_log, texts::won_comp_log);
        view.play(SoundCue::Media3);
        return;
    }
    if (state_.user_health_left <= 0) {
        view.set_field_text(Field::user_log, texts::lost_user_log);
        view.set_field_text(Field::comp_log, texts::lost_comp_log);
        view.play(SoundCue::Media2);
        return;
    }

    // The computer's blow lands whatever the player's did, so both can fall at once.
    resolve_blow(view, state_, player_blow);
    resolve_blow(view, state_, computer_blow);
}

} // namespace duel
