// SPDX-License-Identifier: MIT
// The program's own path and the working directory, whatever their length.
#pragma once

#include <string>

std::wstring programPath();
std::wstring currentDirectory();
// The folder part of a path, with its trailing backslash.
std::wstring folderOf(const std::wstring &path);
