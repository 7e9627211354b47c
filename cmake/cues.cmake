# The sound cues from their one list, duel/cues.json:
#   ZOVRYN_CUE_NAMES    the cues' names, in the list's order;
#   ZOVRYN_CUE_BASENAMES their files' names under sounds/;
#   ZOVRYN_CUE_FILES    those files in the source tree;
# and the engine's table of them, ${ZOVRYN_GENERATED}/sound_cue_table.h.
set(zovryn_cues_json ${PROJECT_SOURCE_DIR}/duel/cues.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zovryn_cues_json})
file(READ ${zovryn_cues_json} zovryn_cues)
string(JSON zovryn_cue_count LENGTH "${zovryn_cues}" cues)
set(ZOVRYN_CUE_NAMES)
set(ZOVRYN_CUE_BASENAMES)
set(ZOVRYN_CUE_FILES)
set(zovryn_cue_enum "")
set(zovryn_cue_all)
set(zovryn_cue_rows "")
math(EXPR zovryn_cue_last "${zovryn_cue_count} - 1")
foreach(i RANGE ${zovryn_cue_last})
    string(JSON name GET "${zovryn_cues}" cues ${i} name)
    string(JSON plays GET "${zovryn_cues}" cues ${i} plays)
    string(JSON file GET "${zovryn_cues}" cues ${i} file)
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" OR NOT file MATCHES "^sounds\\\\[A-Za-z0-9_.]+$")
        message(FATAL_ERROR "duel/cues.json: cue ${i} (${name}, ${file}) is not a name and a file under sounds\\")
    endif()
    string(REPLACE "sounds\\" "" basename "${file}")
    list(APPEND ZOVRYN_CUE_NAMES ${name})
    list(APPEND ZOVRYN_CUE_BASENAMES ${basename})
    list(APPEND ZOVRYN_CUE_FILES ${PROJECT_SOURCE_DIR}/sounds/${basename})
    string(APPEND zovryn_cue_enum "    ${name}, // ${plays}\n")
    list(APPEND zovryn_cue_all "SoundCue::${name}")
    string(APPEND zovryn_cue_rows "    {SoundCue::${name}, \"${name}\", \"sounds\\\\${basename}\"},\n")
endforeach()
list(JOIN zovryn_cue_all ", " zovryn_cue_all)
set(ZOVRYN_GENERATED ${PROJECT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${ZOVRYN_GENERATED}/sound_cue_table.h @ONLY CONTENT [[
// Made by the build from duel/cues.json, the one list of the cues: edit that.
#pragma once

#include <string_view>

namespace duel {

enum class SoundCue {
@zovryn_cue_enum@};

inline constexpr SoundCue all_cues[] = {@zovryn_cue_all@};

// Each cue's name and its file as the game names it; each front end finds the
// file on its own file system.
struct CueFile {
    SoundCue cue;
    std::string_view name;
    std::string_view file;
};
inline constexpr CueFile cue_files[] = {
@zovryn_cue_rows@};

} // namespace duel
]])
