// SPDX-License-Identifier: MIT
#include "sound_cue.h"

namespace duel {

namespace {

// Searches the cue_files table row by row; cue_name and cue_file turn its null for an unlisted cue
// into a fallback text.
const CueFile *entry(SoundCue cue)
{
    for (const CueFile &each : cue_files) {
        if (each.cue == cue)
            return &each;
    }
    return nullptr;
}

} // namespace

std::string_view cue_name(SoundCue cue)
{
    const CueFile *found = entry(cue);
    return found ? found->name : "invalid cue";
}

std::string_view cue_file(SoundCue cue)
{
    const CueFile *found = entry(cue);
    return found ? found->file : "";
}

} // namespace duel
