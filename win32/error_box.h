// SPDX-License-Identifier: MIT
// How the program reports an error: a modal box captioned with the program's title.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The program's title, from its file's name: the caption of its message boxes
// and of its taskbar button.
std::wstring applicationTitle();
// A modal error box with the error's sentence.
void showError(HWND owner, std::string_view utf8);
