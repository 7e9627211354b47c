// SPDX-License-Identifier: MIT
// The driver's scenarios, each run on a started game; a fault throws Failure.
#pragma once

#include "driver.h"

#include <string>

namespace drive {

void duels(Game &game, const std::wstring &transcript);
void keyboard(Game &game);
void sounds(Game &game, const std::wstring &transcript);
void starts(Game &game);
void fault(Game &game);
void play(Game &game);
void screenReaderEvents(Game &game);

// What more than one scenario asks.
bool hasDefaultBorder(HWND button);
void settle(Game &game);     // the game has answered all it was sent
bool fence(Game &game);      // the same, through the random player's hook in its thread
HWND droppedList(Game &game); // a selector's dropped list, or none
std::string quoted(const std::wstring &text);

} // namespace drive
