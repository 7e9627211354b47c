// SPDX-License-Identifier: MIT
#include "form_codes.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

// Translates the form description's colour roles and shortcuts into Windows values. A role outside
// the switch falls back to the button face, while an unknown key throws.
int systemColour(form::Role role)
{
    switch (role) {
    case form::Role::active_border: return COLOR_ACTIVEBORDER;
    case form::Role::active_caption_gradient: return COLOR_GRADIENTACTIVECAPTION;
    case form::Role::face: return COLOR_BTNFACE;
    case form::Role::light: return COLOR_3DLIGHT;
    }
    return COLOR_BTNFACE;
}

ACCEL accelerator(const form::Shortcut &shortcut, WORD command)
{
    const std::string_view key = shortcut.key ? shortcut.key : "";
    WORD code = 0;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
        code = static_cast<WORD>(key[0]); // a letter's virtual key is its capital
    } else if (key.size() >= 2 && key[0] == 'F') {
        int n = 0;
        const char *end = key.data() + key.size();
        // Everything after the F must be a number: F5 gives n = 5 and VK_F1 + 4, but F5x stops
        // before the end and F25 is out of range, so code stays 0 and the key is refused below.
        if (std::from_chars(key.data() + 1, end, n).ptr == end && n >= 1 && n <= 24)
            code = static_cast<WORD>(VK_F1 + n - 1);
    }
    if (!code)
        throw std::logic_error("the shortcut key " + std::string(key) + " has no virtual key");
    return {static_cast<BYTE>(FVIRTKEY | (shortcut.ctrl ? FCONTROL : 0)), code, command};
}
