// SPDX-License-Identifier: MIT
// Start-up, the main loop and the end of the Windows program, apart from
// wWinMain so that a test program can make start-up fail where it wants.
#pragma once

#include <windows.h>

#include <functional>

// Creates the application window, the battle window (which opens the cues) and
// the hidden About box, shows the battle window and runs the loop until it is
// closed. Returns the exit code. A failure before the loop is shown in a message
// box and ends the program with 1; `afterBattleWindow` runs between the battle
// window and the About box.
int runGame(HINSTANCE instance, const std::function<void()> &afterBattleWindow = {});
