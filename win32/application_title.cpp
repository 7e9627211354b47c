// SPDX-License-Identifier: MIT
#include "application_title.h"

#include "front_end_rules.h"
#include "system_paths.h"
#include "text.h"

#include <windows.h>

// Derives the title from the running program's path through duel::program_title, lending it
// Windows' own lower-casing, which also handles letters beyond ASCII.
std::wstring applicationTitle()
{
    const auto lower = [](std::string_view text) {
        std::wstring wide = widen(text);
        if (!wide.empty())
            CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
        return narrow(wide);
    };
    return widen(duel::program_title(narrow(programPath()), lower));
}
