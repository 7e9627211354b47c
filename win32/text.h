// SPDX-License-Identifier: MIT
// UTF-8, the engine's text, to and from the UTF-16 the Windows API takes.
#pragma once

#include <string>
#include <string_view>

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view text);
