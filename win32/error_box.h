// SPDX-License-Identifier: MIT
// How the program reports an error: a modal box captioned with the program's title.
#pragma once

#include <windows.h>

#include <string_view>

// A modal error box with the error's sentence.
void showError(HWND owner, std::string_view utf8);
