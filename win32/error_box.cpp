// SPDX-License-Identifier: MIT
#include "error_box.h"

#include "application_title.h"
#include "front_end_rules.h"
#include "text.h"

// Words the error through duel::error_sentence, then blocks until the user dismisses the box.
void showError(HWND owner, std::string_view utf8)
{
    MessageBoxW(owner, widen(duel::error_sentence(utf8)).c_str(), applicationTitle().c_str(), MB_OK | MB_ICONERROR);
}
