// SPDX-License-Identifier: MIT
// Start-up and shutdown of the game, kept apart from main() so tests can run them.
#pragma once

#include <functional>

class QApplication;

// The look every window of the game shares: the design's font, or a free one of
// the same metrics where it is missing, and the program's icon.
void applyGameLook(QApplication &app);

// Creates the battle window and the About box, shows the battle window and runs
// the main loop until it is closed. Returns the exit code. A failure before then
// is shown in a message box and ends the game with 1; `afterBattleWindow`, run
// between the two windows, lets a test make one.
int runGame(QApplication &app, const std::function<void()> &afterBattleWindow = {});
