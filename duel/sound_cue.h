// SPDX-License-Identifier: MIT
// The four sound cues, named after the window controls that play them.
#pragma once

#include <string_view>

namespace duel {

enum class SoundCue {
    Media1, // new game
    Media2, // lose
    Media3, // win
    media4, // error: a forgotten choice
};

std::string_view cue_name(SoundCue cue);

} // namespace duel
