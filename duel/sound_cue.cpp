// SPDX-License-Identifier: MIT
#include "sound_cue.h"

namespace duel {

std::string_view cue_name(SoundCue cue)
{
    switch (cue) {
    case SoundCue::Media1: return "Media1";
    case SoundCue::Media2: return "Media2";
    case SoundCue::Media3: return "Media3";
    case SoundCue::media4: return "media4";
    }
    return "invalid cue";
}

std::string_view cue_file(SoundCue cue)
{
    for (const CueFile &each : cue_files) {
        if (each.cue == cue)
            return each.file;
    }
    return "";
}

} // namespace duel
