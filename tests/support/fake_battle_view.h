// SPDX-License-Identifier: MIT
// A battle window made of a map of texts, starting as the real window does.
#pragma once

#include "battle_view.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace duel {

// Stands in for a battle window without any screen: texts are read from and written to plain
// members, while cues and announcements are appended in the order they are asked for. A test sets
// the selector texts and fields before a command and inspects the members after it. The printer
// lets GoogleTest show a cue by its name.
inline void PrintTo(SoundCue cue, std::ostream *os)
{
    *os << cue_name(cue);
}

class FakeBattleView : public BattleView {
public:
    std::string selector_text(Selector selector) const override
    {
        return selector == Selector::udar ? udar : zahist;
    }
    std::string field_text(Field field) const override
    {
        // at() throws for a name the map lacks, where operator[] would quietly add an empty field.
        return fields.at(std::string(control_name(field)));
    }
    void set_field_text(Field field, std::string_view text) override
    {
        fields.at(std::string(control_name(field))) = std::string(text);
    }
    void play(SoundCue cue) override { cues.push_back(cue); }
    void announce(std::string_view text) override { announced.emplace_back(text); }

    std::string udar;
    std::string zahist;
    std::map<std::string, std::string> fields = {
        {"Health_user_text", "100"},
        {"health_user_boi_text", "100"},
        {"udar_user_text", ""},
        {"health_comp_text", "100"},
        {"health_comp_boi_text", "100"},
        {"udar_comp_text", ""},
        {"user_log", "Тут буде виведено результат вашого удару по противнику"},
        {"comp_log", "Тут буде виведено результат удару противника по вас"},
    };
    std::vector<SoundCue> cues;
    std::vector<std::string> announced;
};

} // namespace duel
