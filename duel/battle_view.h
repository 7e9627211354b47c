// SPDX-License-Identifier: MIT
// What the engine needs of the battle window. The window implements it over its
// widgets; tests implement it over a map of texts. Texts are UTF-8.
#pragma once

#include "sound_cue.h"

#include <string>
#include <string_view>

namespace duel {

// Object names of the controls the engine reads and writes.
namespace controls {
inline constexpr std::string_view udar = "udar";
inline constexpr std::string_view zahist = "zahist";
inline constexpr std::string_view Health_user_text = "Health_user_text";
inline constexpr std::string_view health_user_boi_text = "health_user_boi_text";
inline constexpr std::string_view udar_user_text = "udar_user_text";
inline constexpr std::string_view health_comp_text = "health_comp_text";
inline constexpr std::string_view health_comp_boi_text = "health_comp_boi_text";
inline constexpr std::string_view udar_comp_text = "udar_comp_text";
inline constexpr std::string_view user_log = "user_log";
inline constexpr std::string_view comp_log = "comp_log";
} // namespace controls

class BattleView {
public:
    virtual ~BattleView() = default;

    // The chosen item's text of `udar` or `zahist`, empty while nothing is chosen.
    virtual std::string selector_text(std::string_view selector) const = 0;
    virtual std::string field_text(std::string_view field) const = 0;
    virtual void set_field_text(std::string_view field, std::string_view text) = 0;
    // Must return at once; the cue plays on its own.
    virtual void play(SoundCue cue) = 0;
};

} // namespace duel
