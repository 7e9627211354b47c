// SPDX-License-Identifier: MIT
// The whole-duel transcript that reference_duel.py derives from the rules on its
// own, read the same way by the engine's, the Qt front end's and the Windows tests.
#pragma once

#include "battle_view.h"

#include <array>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace duel::transcript {

// One line: a new game, or a press with the two choices; then what every field
// shows after it, in the order of all_fields; then the cues it asked for.
struct Row {
    bool new_game = false;
    std::string udar, zahist;
    std::array<std::string, std::size(all_fields)> fields;
    std::string cues; // cue names, comma-separated
    int line = 0;

    const std::string &field(Field f) const { return fields[static_cast<std::size_t>(f)]; }
};

// Throws std::runtime_error naming the line that is not whole.
inline std::vector<Row> read(std::istream &in)
{
    std::vector<Row> rows;
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::vector<std::string> parts;
        std::stringstream columns(text);
        std::string part;
        while (std::getline(columns, part, '\t'))
            parts.push_back(part);
        if (!text.empty() && text.back() == '\t')
            parts.emplace_back();
        Row row;
        row.line = static_cast<int>(rows.size()) + 1;
        if (parts.size() != 3 + row.fields.size() + 1)
            throw std::runtime_error("transcript line " + std::to_string(row.line) + " has "
                                     + std::to_string(parts.size()) + " columns");
        row.new_game = parts[0] == "new";
        row.udar = parts[1];
        row.zahist = parts[2];
        for (std::size_t i = 0; i < row.fields.size(); ++i)
            row.fields[i] = parts[3 + i];
        row.cues = parts.back();
        rows.push_back(row);
    }
    return rows;
}

} // namespace duel::transcript
