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

inline constexpr SoundCue all_cues[] = {SoundCue::Media1, SoundCue::Media2, SoundCue::Media3,
                                        SoundCue::media4};

std::string_view cue_name(SoundCue cue);
// The cue's file as the game names it, relative, with a backslash between folder
// and file; each front end finds it on its own file system.
std::string_view cue_file(SoundCue cue);

} // namespace duel
