// SPDX-License-Identifier: MIT
// The sound cues, named after the window controls that play them. Their one
// list is duel/cues.json; the build makes the enum and table from it.
#pragma once

#include "sound_cue_table.h"

#include <string_view>

namespace duel {

std::string_view cue_name(SoundCue cue);
std::string_view cue_file(SoundCue cue);

} // namespace duel
