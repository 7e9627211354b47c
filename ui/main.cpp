// SPDX-License-Identifier: MIT
// Zovryn: a duel of blows against the computer.
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    int code = 0;
    {
        QApplication app(argc, argv);
        code = runGame(app);
    }
    endProcess(code);
}
