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

// The cues' files as the game names them, relative, with a backslash between
// folder and file; each front end finds them on its own file system. The one
// list of them: the packaging and the site's build read it from here.
struct CueFile {
    SoundCue cue;
    std::string_view file;
};
inline constexpr CueFile cue_files[] = {
    {SoundCue::Media1, "sounds\\new_game.WAV"},
    {SoundCue::Media2, "sounds\\Lose.wav"},
    {SoundCue::Media3, "sounds\\win_game.WAV"},
    {SoundCue::media4, "sounds\\error.WAV"},
};

std::string_view cue_name(SoundCue cue);
std::string_view cue_file(SoundCue cue);

} // namespace duel
