// SPDX-License-Identifier: MIT
// What each command leaves for a screen reader: the result lines as they then
// stand, once each, in reading order, and one announcement a command.
#include "duel.h"
#include "fake_battle_view.h"

#include <gtest/gtest.h>

#include <functional>

namespace duel {
namespace {

// Runs a duel command against a fake window and compares its one announcement with the two log
// lines it left in the fields. Each row carries the selector texts, the text of
// health_comp_boi_text and the command itself, so one test body serves both a press and a new
// game. The last test stands apart: its press must throw and announce nothing.
struct AnnouncementCase {
    const char *name;
    const char *udar;
    const char *zahist;
    const char *health_comp_boi_text;
    std::function<void(Duel &, BattleView &)> command;
    friend void PrintTo(const AnnouncementCase &c, std::ostream *os) { *os << c.name; }
};

class Announcement : public testing::TestWithParam<AnnouncementCase> {};

TEST_P(Announcement, IsTheResultLinesAsTheCommandLeftThem)
{
    Duel duel;
    FakeBattleView view;
    view.udar = GetParam().udar;
    view.zahist = GetParam().zahist;
    view.fields["health_comp_boi_text"] = GetParam().health_comp_boi_text;

    GetParam().command(duel, view);

    // Must stop the test here, since the next line indexes the first announcement.
    ASSERT_EQ(view.announced.size(), 1u);
    const std::string &said = view.announced[0];
    // With no newline, end is npos: substr(0, npos) is then the whole text, and the last branch
    // compares an empty string with comp_log.
    const std::size_t end = said.find('\n');
    EXPECT_EQ(said.substr(0, end), view.fields["user_log"]);
    if (view.fields["user_log"] == view.fields["comp_log"])
        EXPECT_EQ(end, std::string::npos) << "the one line twice: " << said;
    else
        EXPECT_EQ(end == std::string::npos ? "" : said.substr(end + 1), view.fields["comp_log"]);
}

const auto press = [](Duel &duel, BattleView &view) { duel.exchange_blows(view); };
const auto new_game = [](Duel &duel, BattleView &view) { duel.new_game(view); };

INSTANTIATE_TEST_SUITE_P(
    Commands, Announcement,
    testing::Values(AnnouncementCase{"Exchange", "В пах!", "Голову", "100", press},
                    // Both lines hold the same reminder: it is said once.
                    AnnouncementCase{"MissingZone", "В пах!", "", "100", press},
                    AnnouncementCase{"Won", "В пах!", "Голову", "0", press},
                    AnnouncementCase{"NewGame", "", "", "100", new_game}),
    [](const testing::TestParamInfo<AnnouncementCase> &row) { return std::string(row.param.name); });

TEST(Announcement, AnErrorInAFieldAnnouncesNothing)
{
    Duel duel;
    FakeBattleView view;
    view.udar = "В пах!";
    view.zahist = "Пах";
    // Both selectors hold real items, so it is "x", which is no number, that makes the press
    // throw.
    view.fields["health_user_boi_text"] = "x";
    EXPECT_THROW(duel.exchange_blows(view), FieldValueError);
    EXPECT_TRUE(view.announced.empty());
}

} // namespace
} // namespace duel
