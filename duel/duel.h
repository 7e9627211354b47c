// SPDX-License-Identifier: MIT
// The duel engine: owns the duel's numbers and its random source for the whole run
// and carries out the two commands of the game against a BattleView.
#pragma once

#include "duel_state.h"
#include "random_source.h"

#include <stdexcept>

namespace duel {

class BattleView;

// A field held text that is not a whole number; carries the field's text.
class FieldValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The four draws of one press, always all four and in this order.
void draw_exchange(DuelState &state, RandomSource &random);

class Duel {
public:
    // A run always starts from the zero seed; tests may start elsewhere.
    explicit Duel(RandomSource random = {}) : random_(random) {}

    // One press of "Ок!": both blows land at once, or the decided duel is announced.
    void exchange_blows(BattleView &view);
    // Both fighters back to 100; the random source goes on where it was.
    void new_game(BattleView &view);

    const DuelState &state() const { return state_; }
    const RandomSource &random() const { return random_; }

private:
    void exchange(BattleView &view);

    DuelState state_;
    RandomSource random_;
};

} // namespace duel
