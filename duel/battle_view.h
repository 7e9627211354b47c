// SPDX-License-Identifier: MIT
// What the engine needs of the battle window. Each front end implements it over
// its own controls; tests implement it over a map of texts. Texts are UTF-8.
#pragma once

#include "sound_cue.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace duel {

// The controls the engine reads and writes, named as the window's controls
// are, so a misspelt control is a compile error rather than a fault found in
// play. Each list is the one table of its controls: the enum, its every value
// in order, its count and the names all follow from it.
#define DUEL_SELECTORS(control) control(udar) control(zahist)
#define DUEL_FIELDS(control)                                                                                        \
    control(Health_user_text) control(health_user_boi_text) control(udar_user_text) control(health_comp_text)       \
        control(health_comp_boi_text) control(udar_comp_text) control(user_log) control(comp_log)

#define DUEL_CONTROL_VALUE(name) name,
#define DUEL_CONTROL_NAME(name) #name,

enum class Selector { DUEL_SELECTORS(DUEL_CONTROL_VALUE) };
enum class Field { DUEL_FIELDS(DUEL_CONTROL_VALUE) };

namespace detail {
inline constexpr std::string_view selector_names[] = {DUEL_SELECTORS(DUEL_CONTROL_NAME)};
inline constexpr std::string_view field_names[] = {DUEL_FIELDS(DUEL_CONTROL_NAME)};

template <typename Control, std::size_t count> constexpr std::array<Control, count> every()
{
    std::array<Control, count> all{};
    for (std::size_t i = 0; i < count; ++i)
        all[i] = static_cast<Control>(i);
    return all;
}
} // namespace detail

#undef DUEL_CONTROL_VALUE
#undef DUEL_CONTROL_NAME
#undef DUEL_FIELDS
#undef DUEL_SELECTORS

inline constexpr auto all_selectors = detail::every<Selector, std::size(detail::selector_names)>();
inline constexpr auto all_fields = detail::every<Field, std::size(detail::field_names)>();

// The lines a command leaves for the player to read, in reading order: what a
// screen reader says after each press, since the focus stays where it was.
inline constexpr Field result_lines[] = {Field::user_log, Field::comp_log};

// The control's object name in the window description.
constexpr std::string_view control_name(Selector selector)
{
    return detail::selector_names[static_cast<std::size_t>(selector)];
}
constexpr std::string_view control_name(Field field)
{
    return detail::field_names[static_cast<std::size_t>(field)];
}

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
