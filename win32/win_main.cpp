// SPDX-License-Identifier: MIT
// Zovryn on Windows: the program's entry.
#include "startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return runGame(instance);
}
