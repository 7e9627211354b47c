// SPDX-License-Identifier: MIT
// What the program calls itself.
#pragma once

#include <string>

// The program's title, from its file's name: the caption of its message boxes
// and of its taskbar button.
std::wstring applicationTitle();
