// SPDX-License-Identifier: MIT
// The program's icon at the sizes a window's caption, Alt+Tab and the taskbar show.
#pragma once

#include "handles.h"

#include <windows.h>

// Set on a window that does not own them.
struct ProgramIcons {
    explicit ProgramIcons(HINSTANCE instance);
    void setOn(HWND window) const;

    OwnedIcon large;
    OwnedIcon small;
};
