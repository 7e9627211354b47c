// SPDX-License-Identifier: MIT
// Two whole duels replayed through the engine against the transcript that
// reference_duel.py derives from the rules on its own.
#include "duel.h"
#include "fake_battle_view.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <fstream>

namespace duel {
namespace {

// Replays the transcript's rows in order against one Duel and one FakeBattleView, so the fields
// carry over from press to press and the test stops at the first row that differs. cue_list joins
// the cues of one row with commas and no spaces, the form in which Row::cues holds them.
std::string cue_list(const std::vector<SoundCue> &cues)
{
    std::string list;
    for (const SoundCue cue : cues) {
        if (!list.empty())
            list += ',';
        list += cue_name(cue);
    }
    return list;
}

TEST(WholeDuel, EveryFieldAfterEveryPressMatchesTheReference)
{
    std::ifstream file(WHOLE_DUEL_TSV);
    ASSERT_TRUE(file) << WHOLE_DUEL_TSV;
    const std::vector<transcript::Row> rows = transcript::read(file);

    Duel duel;
    FakeBattleView view;
    for (const transcript::Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "transcript line " << row.line);
        // The view only appends cues, so they are dropped here to leave those of this row alone.
        view.cues.clear();
        if (row.new_game) {
            duel.new_game(view);
        } else {
            view.udar = row.udar;
            view.zahist = row.zahist;
            duel.exchange_blows(view);
        }
        for (const Field field : all_fields)
            ASSERT_EQ(view.field_text(field), row.field(field)) << control_name(field);
        ASSERT_EQ(cue_list(view.cues), row.cues);
    }
    ASSERT_GT(rows.size(), 50u) << "the transcript holds two whole duels";
    EXPECT_EQ(rows.back().cues, "Media3") << "the second duel ends in the player's win";
}

} // namespace
} // namespace duel
