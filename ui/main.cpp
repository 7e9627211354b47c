// SPDX-License-Identifier: MIT
// Zovryn: a duel of blows against the computer.
#include "startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    int code = 0;
    {
        QApplication app(argc, argv);
        code = runGame(app);
    }
    // Qt 6.4's audio engine closes its sound-server connection from a static
    // destructor without holding its own loop thread's lock, and that thread
    // now and then crashes the program on its way out. Windows, sounds and the
    // application are gone by now: leave without the static destructors.
    std::fflush(nullptr);
    std::_Exit(code);
}
