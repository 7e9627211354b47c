# The four sound files, from the engine's one list of them (duel/sound_cue.h):
# ZOVRYN_CUE_FILES, their paths under sounds/.
file(STRINGS ${PROJECT_SOURCE_DIR}/duel/sound_cue.h zovryn_cue_lines REGEX "\"sounds\\\\\\\\[^\"]+\"")
set(ZOVRYN_CUE_FILES)
foreach(line IN LISTS zovryn_cue_lines)
    string(REGEX MATCH "\"sounds\\\\\\\\([^\"]+)\"" zovryn_cue_match "${line}")
    list(APPEND ZOVRYN_CUE_FILES ${PROJECT_SOURCE_DIR}/sounds/${CMAKE_MATCH_1})
endforeach()
list(LENGTH ZOVRYN_CUE_FILES zovryn_cue_count)
if(NOT zovryn_cue_count EQUAL 4)
    message(FATAL_ERROR "duel/sound_cue.h names ${zovryn_cue_count} sound files, not the four cues'")
endif()
