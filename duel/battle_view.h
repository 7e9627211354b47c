// SPDX-License-Identifier: MIT
// What the engine needs of the battle window. Each front end implements it over
// its own controls; tests implement it over a map of texts. Texts are UTF-8.
#pragma once

#include "sound_cue.h"

#include <string>
#include <string_view>

namespace duel {

// The controls the engine reads and writes, named as the window's controls are,
// so a misspelt control is a compile error rather than a fault found in play.
enum class Selector {
    udar,
    zahist,
};

inline constexpr Selector all_selectors[] = {Selector::udar, Selector::zahist};

enum class Field {
    Health_user_text,
    health_user_boi_text,
    udar_user_text,
    health_comp_text,
    health_comp_boi_text,
    udar_comp_text,
    user_log,
    comp_log,
};

inline constexpr Field all_fields[] = {
    Field::Health_user_text, Field::health_user_boi_text, Field::udar_user_text,
    Field::health_comp_text, Field::health_comp_boi_text, Field::udar_comp_text,
    Field::user_log,         Field::comp_log,
};

// The lines a command leaves for the player to read, in reading order: what a
// screen reader says after each press, since the focus stays where it was.
inline constexpr Field result_lines[] = {Field::user_log, Field::comp_log};

// The control's object name in the window description.
std::string_view control_name(Selector selector);
std::string_view control_name(Field field);

class BattleView {
public:
    virtual ~BattleView() = default;

    // The chosen item's text, empty while nothing is chosen.
    virtual std::string selector_text(Selector selector) const = 0;
    virtual std::string field_text(Field field) const = 0;
    virtual void set_field_text(Field field, std::string_view text) = 0;
    // Must return at once; the cue plays on its own.
    virtual void play(SoundCue cue) = 0;
    // Tells a screen reader, politely and without moving the focus, what the
    // command just did: its result lines, one to a line of the text.
    virtual void announce(std::string_view text) = 0;
};

// What the view announces after a command: the result lines as they stand,
// one to a line, a line that repeats the one before said once.
std::string announcement(const BattleView &view);

} // namespace duel
