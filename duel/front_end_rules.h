// SPDX-License-Identifier: MIT
// The rules every front end follows alike beyond the duel itself: how the
// program's message boxes are captioned and how an error becomes their text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace duel {

// A platform's lower-case mapping of UTF-8 text (the standard library's cannot
// lower-case Cyrillic, so each front end passes its own).
using LowerCase = std::function<std::string(std::string_view)>;

// The program's title, the caption of its message boxes: the program file's
// name without its folder (either slash), cut at its first dot, with every
// letter after the first in lower case.
std::string program_title(std::string_view program_path, const LowerCase &lower);

// An error's text as its message box says it: a full stop added when the text
// lacks one.
std::string error_sentence(std::string_view text);

} // namespace duel
