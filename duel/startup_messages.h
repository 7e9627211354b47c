// SPDX-License-Identifier: MIT
// What every front end tells the user when the game cannot start, in the game's
// language: which file failed, where it was looked for, and the system's own
// reason as the system gave it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace duel::startup {

// A sound that could not be opened: its name as the game gives it, the folders
// it was looked for in (in the order they were searched), the reason.
std::string sound_failure(std::string_view file, std::span<const std::string> folders, std::string_view reason);
// No folder "sounds" anywhere it was looked for: where it must be, and that the
// game's whole folder must be unpacked, not the program alone.
std::string no_sounds_folder(std::span<const std::string> folders);
// Any other failure before the battle window shows; `what` says what failed.
std::string failure(std::string_view what);

// The reasons the program words itself.
namespace reason {
inline constexpr std::string_view no_such_file = "такого файлу немає в жодній із цих тек";
inline constexpr std::string_view is_folder = "це тека, а не файл";
inline constexpr std::string_view no_sound = "у файлі немає звуку";
inline constexpr std::string_view too_long = "звук довший за хвилину, задовгий для сигналу гри";
std::string unreadable_folder(std::string_view folder);
std::string unplayable_format(int channels, int sample_rate);
} // namespace reason

} // namespace duel::startup
