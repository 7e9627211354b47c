// SPDX-License-Identifier: MIT
// The Windows program with a failure of its own between the battle window and
// the About box: the one start-up fault no file on disk can cause.
#include "startup.h"

#include <stdexcept>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return runGame(instance, [] { throw std::runtime_error("the About box could not be made"); });
}
