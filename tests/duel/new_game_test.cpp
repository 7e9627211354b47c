// SPDX-License-Identifier: MIT
// "Нова гра" from every state of the duel.
#include "duel.h"
#include "fake_battle_view.h"

#include <gtest/gtest.h>

namespace duel {
namespace {

// Starts a new game from fields in different states of play and checks what changes: both healths,
// both logs and one cue. Selectors, last blows' values and the random seed must stay put. The
// final test goes on to a press after a defeat, showing that the duel resumes with the next
// numbers of the sequence.
struct NewGameCase {
    const char *name;
    const char *user_left;
    const char *comp_left;
    friend void PrintTo(const NewGameCase &c, std::ostream *os) { *os << c.name; }
};

class NewGame : public testing::TestWithParam<NewGameCase> {};

TEST_P(NewGame, RestoresHealthShowsTheLinesAndLeavesTheRest)
{
    // A seed other than the default 0 makes a reset of the source visible as well as a step.
    Duel duel(RandomSource{12345u});
    FakeBattleView view;
    view.udar = "В ноги!";
    view.zahist = "Голову";
    view.fields["health_user_boi_text"] = GetParam().user_left;
    view.fields["health_comp_boi_text"] = GetParam().comp_left;
    view.fields["udar_user_text"] = "2";
    view.fields["udar_comp_text"] = "0";
    // Copied before the call, so fields not listed below are expected to keep their old values.
    FakeBattleView expected = view;
    expected.fields["health_user_boi_text"] = "100";
    expected.fields["health_comp_boi_text"] = "100";
    expected.fields["user_log"] = "Ви розпочали нову гру. Приємної гри. :)";
    expected.fields["comp_log"] =
        "Шо? Страшно? Да? Не зміг перемогти мене з першого разу, хочеш з другого? Не дочекаєшся!!!";

    duel.new_game(view);

    EXPECT_EQ(view.fields, expected.fields);
    EXPECT_EQ(view.udar, "В ноги!");
    EXPECT_EQ(view.zahist, "Голову");
    EXPECT_EQ(view.cues, std::vector{SoundCue::Media1});
    EXPECT_EQ(duel.random().rand_seed, 12345u) << "a new game neither resets nor advances the source";
    EXPECT_EQ(duel.state().user_health_left, 100);
    EXPECT_EQ(duel.state().comp_health_left, 100);
}

INSTANTIATE_TEST_SUITE_P(EveryState, NewGame,
                         testing::Values(NewGameCase{"Fresh", "100", "100"}, NewGameCase{"Running", "37", "12"},
                                         NewGameCase{"Won", "5", "-2"}, NewGameCase{"Lost", "0", "9"},
                                         NewGameCase{"BothFallen", "-1", "-1"}),
                         [](const testing::TestParamInfo<NewGameCase> &row) { return std::string(row.param.name); });

TEST(NewGameThenPress, AfterADefeatResolvesAnOrdinaryExchange)
{
    Duel duel;
    FakeBattleView view;
    view.udar = "В голову!";
    view.zahist = "Голову";
    // Only the player has fallen here, so the first press announces a defeat; it also uses up the
    // first four draws.
    view.fields["health_user_boi_text"] = "-1";
    duel.exchange_blows(view);
    // ASSERT stops the test here if the defeat was not announced, since the rest depends on it.
    ASSERT_EQ(view.fields["user_log"], "Хаха! Лузер!");

    duel.new_game(view);
    duel.exchange_blows(view);

    // Second press of the fixed sequence: power 2 and 4, computer strikes the chest, guards the head.
    EXPECT_EQ(view.fields["user_log"], "Ви вдарили компа в голову, але він в останій момент пригнувся!! :(");
    EXPECT_EQ(view.fields["comp_log"], "Комп бив вас в грудак. Удар неможливо було відвернути!");
    // The computer's power of 4 comes off the restored 100, not off the -1 from before the new
    // game.
    EXPECT_EQ(view.fields["health_user_boi_text"], "96");
    EXPECT_EQ(view.fields["health_comp_boi_text"], "100");
    EXPECT_EQ(view.cues, (std::vector{SoundCue::Media2, SoundCue::Media1}));
}

} // namespace
} // namespace duel
