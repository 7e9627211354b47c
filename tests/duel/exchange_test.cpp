// SPDX-License-Identifier: MIT
// One press of "Ок!" against a fake window: lines, field texts and cues.
#include "duel.h"
#include "fake_battle_view.h"
#include "zone.h"

#include <gtest/gtest.h>

#include <functional>

namespace duel {
namespace {

// Plays presses through Duel::exchange_blows on a FakeBattleView and compares the fields and cues
// left behind. The computer's choices are controlled through the seed: source_whose_next_draw
// searches for a suitable one, next_draw reads its four values from a copy, and a Duel given the
// same source then plays exactly that draw. Expected texts are spelled out here instead of being
// taken from texts.h, so a changed line there makes a test fail.
const std::string reminder =
    "Ви забули вибрати місце, куди будете бити, або місце, яке буде захищене!!! "
    "Не забувайте, будь ласка, про це!!!";

// Indexed by the zone number itself, with slot 0 in the place of zone_none: strike_item[3] is "В
// пах!".
const char *const strike_item[] = {"", "В голову!", "В грудак!", "В пах!", "В ноги!"};
const char *const guard_item[] = {"", "Голову", "Груди", "Пах", "Ноги"};

// A random source whose next draw satisfies the predicate, so a test can set up
// the computer's choices without depending on where the fixed sequence puts them.
RandomSource source_whose_next_draw(const std::function<bool(const DuelState &)> &wanted)
{
    // Seeds are tried upwards from 0 with no limit, so a predicate that no draw can satisfy would
    // keep this loop running forever.
    for (std::uint32_t seed = 0;; ++seed) {
        RandomSource probe{seed};
        DuelState draw;
        draw_exchange(draw, probe);
        // The probe has already moved past the draw, so a new source is made from the same seed
        // and the wanted values are still ahead of it.
        if (wanted(draw))
            return RandomSource{seed};
    }
}

// The source is taken by value: the draw advances the copy, and the caller's source can still give
// a Duel the same four values.
DuelState next_draw(RandomSource random)
{
    DuelState draw;
    draw_exchange(draw, random);
    return draw;
}

// The seed's step does not depend on n, so drawing with 1 moves it just as the duel's own draws
// do. From 0, two draws give 1 and then 134775814.
std::uint32_t seed_after_draws(std::uint32_t seed, int draws)
{
    RandomSource random{seed};
    for (int i = 0; i < draws; ++i)
        random.random_int(1);
    return random.rand_seed;
}

// From seed 0 the first press draws power 1 for both sides, a computer strike at the legs and a
// computer guard on the head. The player's blow to the head is therefore blocked, while the
// computer's passes the player's guard on the head and takes 100 to 99.
TEST(Exchange, FirstPressWithHeadAndHeadFromAFreshStart)
{
    Duel duel;
    FakeBattleView view;
    view.udar = "В голову!";
    view.zahist = "Голову";

    duel.exchange_blows(view);

    EXPECT_EQ(view.fields["user_log"], "Ви вдарили компа в голову, але він в останій момент пригнувся!! :(");
    EXPECT_EQ(view.fields["udar_comp_text"], "0");
    EXPECT_EQ(view.fields["health_comp_boi_text"], "100");
    EXPECT_EQ(view.fields["comp_log"], "Комп бив вас по ногах. Удар неможливо було відвернути!");
    EXPECT_EQ(view.fields["health_user_boi_text"], "99");
    EXPECT_EQ(view.fields["udar_user_text"], "1");
    EXPECT_TRUE(view.cues.empty());
    // user_health stays at 100 even though the press took a point; the reduced figure is the one
    // in the field.
    EXPECT_EQ(duel.state().user_health, 100);
    EXPECT_EQ(duel.state().comp_health, 100);
}

// One blow to check: who strikes, the zone struck (1 to 4), whether the guard covers it, and the
// line expected in the striker's log. GoogleTest finds PrintTo by its name and prints the row's
// name when a case fails.
struct BlowCase {
    const char *name;
    bool players_blow; // else the computer's
    int zone;
    bool blocked;
    const char *line;
    friend void PrintTo(const BlowCase &c, std::ostream *os) { *os << c.name; }
};

class BlowLines : public testing::TestWithParam<BlowCase> {};

TEST_P(BlowLines, ShowTheZonesLineAndTakeThePowerOnlyWhenLanded)
{
    const BlowCase &c = GetParam();
    // The other side's blow is kept out of the way: it strikes where it cannot
    // interfere with what this row checks.
    const int other = c.zone % 4 + 1;
    // In a player's row the computer's drawn guard decides the result, so it must be on the zone
    // for a blocked blow and off it for a landed one. In a computer's row only its strike has to
    // be found, because the player's guard is chosen below.
    const RandomSource random = source_whose_next_draw([&](const DuelState &d) {
        if (c.players_blow)
            return (d.comp_guard_zone == c.zone) == c.blocked;
        return d.comp_strike_zone == c.zone;
    });
    const DuelState draw = next_draw(random);
    // The duel starts from the same source that draw was read from, so the powers in draw are the
    // ones this press uses.
    Duel duel(random);
    FakeBattleView view;
    // The two sides start with different health, so a result written to the wrong side or computed
    // from the wrong field shows up.
    view.fields["health_user_boi_text"] = "40";
    view.fields["health_comp_boi_text"] = "30";
    view.fields["udar_user_text"] = "7"; // a previous exchange's value
    view.fields["udar_comp_text"] = "7";
    if (c.players_blow) {
        view.udar = strike_item[c.zone];
        view.zahist = guard_item[other];
    } else {
        view.udar = strike_item[other];
        // For zone 4, other wraps round to 1: the player guards the head and the computer's blow
        // to the legs lands.
        view.zahist = guard_item[c.blocked ? c.zone : other];
    }

    duel.exchange_blows(view);

    const char *log = c.players_blow ? "user_log" : "comp_log";
    const char *health = c.players_blow ? "health_comp_boi_text" : "health_user_boi_text";
    const char *taken = c.players_blow ? "udar_comp_text" : "udar_user_text";
    const int before = c.players_blow ? 30 : 40;
    const int power = c.players_blow ? draw.user_power : draw.comp_power;
    EXPECT_EQ(view.fields[log], c.line);
    // With a drawn power of 2, a landed blow takes the computer from 30 to 28 and shows "2". A
    // blocked one leaves 30 and must replace the old "7" with "0".
    EXPECT_EQ(view.fields[health], std::to_string(c.blocked ? before : before - power));
    EXPECT_EQ(view.fields[taken], c.blocked ? "0" : std::to_string(power));
    EXPECT_TRUE(view.cues.empty());
}

// The rows cross both strikers, all four zones and both results. GoogleTest builds test names from
// the row names, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryZone, BlowLines,
    testing::Values(
        BlowCase{"PlayerHeadBlocked", true, 1, true, "Ви вдарили компа в голову, але він в останій момент пригнувся!! :("},
        BlowCase{"PlayerHeadLanded", true, 1, false, "Ви вдарили компа в голову. Відвернути удар було неможливо."},
        BlowCase{"PlayerChestBlocked", true, 2, true, "Ви вдарили комп в грудак, але він встиг покласти блок!!!"},
        BlowCase{"PlayerChestLanded", true, 2, false, "Ви вдарили компа в грудак. Відвернути удар було неможливо."},
        BlowCase{"PlayerGroinBlocked", true, 3, true, "Ви вдарили комп в пах, але він встиг відскочити!!!"},
        BlowCase{"PlayerGroinLanded", true, 3, false, "Ви вдарили компа в пах. (Жаль компа...) Відвернути удар було неможливо. (Бідний комп...)"},
        BlowCase{"PlayerLegsBlocked", true, 4, true, "Ви вдарили компа по ногах, але він підстрибнув!!!"},
        BlowCase{"PlayerLegsLanded", true, 4, false, "Ви вдарили компа по ногах. Відвернути удар було неможливо."},
        BlowCase{"ComputerHeadBlocked", false, 1, true, "Комп бив у голову, але ви пригнулися!"},
        BlowCase{"ComputerHeadLanded", false, 1, false, "Комп бив вас в голову. Удар неможливо було відвернути!"},
        BlowCase{"ComputerChestBlocked", false, 2, true, "Комп би у грудак, али ви поставили блок!"},
        BlowCase{"ComputerChestLanded", false, 2, false, "Комп бив вас в грудак. Удар неможливо було відвернути!"},
        BlowCase{"ComputerGroinBlocked", false, 3, true, "Комп бив вас у пах, але ви встигли відпригнути вліво! (Круто повезло!)"},
        BlowCase{"ComputerGroinLanded", false, 3, false, "Комп ударив вас у пах. Удар неможливо було відвернути! (У... Боляче напевно...)"},
        BlowCase{"ComputerLegsBlocked", false, 4, true, "Комп бив по ногах, але ви встигли підпригнути!"},
        BlowCase{"ComputerLegsLanded", false, 4, false, "Комп бив вас по ногах. Удар неможливо було відвернути!"}),
    [](const testing::TestParamInfo<BlowCase> &row) { return std::string(row.param.name); });

// The health texts on the fields before the press, and the pair of lines and the cue that must
// announce the result.
struct OutcomeCase {
    const char *name;
    const char *user_left;
    const char *comp_left;
    const char *user_log;
    const char *comp_log;
    SoundCue cue;
    friend void PrintTo(const OutcomeCase &c, std::ostream *os) { *os << c.name; }
};

class DecidedDuel : public testing::TestWithParam<OutcomeCase> {};

TEST_P(DecidedDuel, AnnouncesTheResultAndChangesNothingElse)
{
    const OutcomeCase &c = GetParam();
    Duel duel;
    FakeBattleView view;
    // Both selectors hold valid items, so the press cannot end in the reminder for a missing
    // choice.
    view.udar = "В пах!";
    view.zahist = "Груди";
    view.fields["health_user_boi_text"] = c.user_left;
    view.fields["health_comp_boi_text"] = c.comp_left;
    view.fields["udar_user_text"] = "3";
    view.fields["udar_comp_text"] = "4";
    // Copied before the press and changed only in the two logs, so comparing all the fields also
    // proves that health and the last blows' values stay as they were.
    FakeBattleView expected = view;
    expected.fields["user_log"] = c.user_log;
    expected.fields["comp_log"] = c.comp_log;

    // Every further press repeats the announcement, and still draws its four numbers.
    for (int press = 1; press <= 2; ++press) {
        duel.exchange_blows(view);
        // The view collects cues over both presses, so the expected list grows to two entries.
        expected.cues.push_back(c.cue);
        EXPECT_EQ(view.fields, expected.fields);
        EXPECT_EQ(view.cues, expected.cues);
        // The seed must stand 4 steps from 0 after the first press and 8 after the second.
        EXPECT_EQ(duel.random().rand_seed, seed_after_draws(0, 4 * press));
    }
}

const char *const won_user = "Вітаю! Ви перемогли!!!";
const char *const won_comp = "Ти людина, з душою і розумом. А я лише программа!";
const char *const lost_user = "Хаха! Лузер!";
const char *const lost_comp = "Невже? Я переміг? Ура-а-а-а! Я переміг!!!!!!! :)";

// Zero already counts as fallen. With -2 against -3 both sides are down and the player still wins,
// so the computer's fall takes precedence over the player's.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DecidedDuel,
    testing::Values(
        OutcomeCase{"ComputerAtZero", "57", "0", won_user, won_comp, SoundCue::Media3},
        OutcomeCase{"ComputerBelowZero", "1", "-4", won_user, won_comp, SoundCue::Media3},
        OutcomeCase{"BothFallenPlayerWins", "-2", "-3", won_user, won_comp, SoundCue::Media3},
        OutcomeCase{"PlayerAtZero", "0", "1", lost_user, lost_comp, SoundCue::Media2},
        OutcomeCase{"PlayerBelowZero", "-5", "88", lost_user, lost_comp, SoundCue::Media2}),
    [](const testing::TestParamInfo<OutcomeCase> &row) { return std::string(row.param.name); });

TEST(Exchange, FallIsAnnouncedOnlyAtTheNextPressAndHealthGoesNegative)
{
    // Both blows land with at least 2 power against 1 health left on each side.
    const RandomSource random = source_whose_next_draw([](const DuelState &d) {
        // The player strikes the head and guards the legs, so the first two conditions let both
        // blows through. A power of 2 or more takes 1 health to -1 or lower, past zero.
        return d.comp_guard_zone != zone_head && d.comp_strike_zone != zone_legs
            && d.user_power >= 2 && d.comp_power >= 2;
    });
    const DuelState draw = next_draw(random);
    Duel duel(random);
    FakeBattleView view;
    view.udar = "В голову!";
    view.zahist = "Ноги";
    view.fields["health_user_boi_text"] = "1";
    view.fields["health_comp_boi_text"] = "1";

    duel.exchange_blows(view);
    EXPECT_EQ(view.fields["user_log"], "Ви вдарили компа в голову. Відвернути удар було неможливо.");
    EXPECT_EQ(view.fields["health_comp_boi_text"], std::to_string(1 - draw.user_power));
    EXPECT_EQ(view.fields["health_user_boi_text"], std::to_string(1 - draw.comp_power));
    EXPECT_EQ(view.fields["health_comp_boi_text"].front(), '-');
    // Both sides are now below zero, yet this press still showed an ordinary exchange and played
    // no cue.
    EXPECT_TRUE(view.cues.empty());

    duel.exchange_blows(view);
    EXPECT_EQ(view.fields["user_log"], won_user);
    EXPECT_EQ(view.fields["comp_log"], won_comp);
    EXPECT_EQ(view.cues, std::vector{SoundCue::Media3});
    // The second press made a new draw, but the health left still reflects the first one's power:
    // no further blow was subtracted.
    EXPECT_EQ(duel.state().comp_health_left, 1 - draw.user_power);
}

// The texts in the two selectors when the button is pressed; at least one of them names no zone in
// each row.
struct ChoiceCase {
    const char *name;
    const char *udar;
    const char *zahist;
    friend void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }
};

class MissingChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(MissingChoice, RemindsOnBothLinesWithTwoErrorCuesAndLeavesTheFields)
{
    Duel duel;
    FakeBattleView view;
    view.udar = GetParam().udar;
    view.zahist = GetParam().zahist;
    FakeBattleView expected = view;
    expected.fields["user_log"] = reminder;
    expected.fields["comp_log"] = reminder;

    duel.exchange_blows(view);

    EXPECT_EQ(view.fields, expected.fields);
    // A single press plays the cue twice.
    EXPECT_EQ(view.cues, (std::vector{SoundCue::media4, SoundCue::media4}));
    // A press that only reminds still uses up four draws, so it shifts the numbers that later
    // presses get.
    EXPECT_EQ(duel.random().rand_seed, seed_after_draws(0, 4));
}

INSTANTIATE_TEST_SUITE_P(Selectors, MissingChoice,
                         testing::Values(ChoiceCase{"NothingChosen", "", ""},
                                         ChoiceCase{"NoGuard", "В ноги!", ""},
                                         ChoiceCase{"NoStrike", "", "Пах"},
                                         // Texts are matched exactly, case included.
                                         ChoiceCase{"StrikeInOtherCase", "в ноги!", "Пах"}),
                         [](const testing::TestParamInfo<ChoiceCase> &row) { return std::string(row.param.name); });

TEST(Exchange, HealthIsReadBackFromTheFieldsAtEveryPress)
{
    // The player strikes the chest and guards the groin, so this draw lets both blows land and
    // both healths change.
    const RandomSource random = source_whose_next_draw(
        [](const DuelState &d) { return d.comp_guard_zone != zone_chest && d.comp_strike_zone != zone_groin; });
    const DuelState draw = next_draw(random);
    Duel duel(random);
    FakeBattleView view;
    view.udar = "В грудак!";
    view.zahist = "Пах";
    // These values are written only to the view, never to the duel, so 23 and 64 can enter the
    // result only by being read from the fields.
    view.fields["health_comp_boi_text"] = "23";
    view.fields["health_user_boi_text"] = "64";

    duel.exchange_blows(view);

    EXPECT_EQ(view.fields["health_comp_boi_text"], std::to_string(23 - draw.user_power));
    EXPECT_EQ(view.fields["health_user_boi_text"], std::to_string(64 - draw.comp_power));
}

TEST(Exchange, TextThatIsNoNumberInAHealthFieldIsAnErrorNotAGuess)
{
    // The list includes digits followed by a letter, a leading space, and a number made only of
    // digits but above 2147483647, the largest 32-bit signed value.
    for (const char *bad : {"", "abc", "12a", " 12", "99999999999"}) {
        SCOPED_TRACE(bad);
        Duel duel;
        FakeBattleView view;
        view.udar = "В пах!";
        view.zahist = "Пах";
        view.fields["health_comp_boi_text"] = bad;
        const auto logs_before = view.fields["user_log"];
        EXPECT_THROW(duel.exchange_blows(view), FieldValueError);
        // The error must come before the first log line or cue, so a failed press leaves no
        // half-shown exchange.
        EXPECT_EQ(view.fields["user_log"], logs_before);
        EXPECT_TRUE(view.cues.empty());
    }
}

} // namespace
} // namespace duel
