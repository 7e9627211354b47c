// SPDX-License-Identifier: MIT
// Two whole duels replayed through the engine against the transcript that
// reference_duel.py derives from the rules on its own.
#include "duel.h"
#include "fake_battle_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace duel {
namespace {

std::vector<std::string> split_tabs(const std::string &line)
{
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, '\t'))
        parts.push_back(part);
    if (!line.empty() && line.back() == '\t')
        parts.emplace_back();
    return parts;
}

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
    const char *const fields[] = {"Health_user_text", "health_user_boi_text", "udar_user_text",
                                  "health_comp_text", "health_comp_boi_text", "udar_comp_text",
                                  "user_log", "comp_log"};
    std::ifstream transcript(WHOLE_DUEL_TSV);
    ASSERT_TRUE(transcript) << WHOLE_DUEL_TSV;

    Duel duel;
    FakeBattleView view;
    std::string line;
    int row = 0;
    std::string last_cues;
    while (std::getline(transcript, line)) {
        ++row;
        SCOPED_TRACE(testing::Message() << "transcript line " << row);
        const auto parts = split_tabs(line);
        ASSERT_EQ(parts.size(), 3u + std::size(fields) + 1u);
        view.cues.clear();
        if (parts[0] == "new") {
            duel.new_game(view);
        } else {
            view.udar = parts[1];
            view.zahist = parts[2];
            duel.exchange_blows(view);
        }
        for (std::size_t i = 0; i < std::size(fields); ++i)
            ASSERT_EQ(view.fields[fields[i]], parts[3 + i]) << fields[i];
        ASSERT_EQ(cue_list(view.cues), parts.back());
        last_cues = parts.back();
    }
    EXPECT_GT(row, 50) << "the transcript holds two whole duels";
    EXPECT_EQ(last_cues, "Media3") << "the second duel ends in the player's win";
}

} // namespace
} // namespace duel
