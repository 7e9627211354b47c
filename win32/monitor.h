// SPDX-License-Identifier: MIT
// The monitor a window is on, where the program places its windows.
#pragma once

#include <windows.h>

// The monitor a window is on, or the nearest, with its work area.
MONITORINFO monitorOf(HWND window);
