// SPDX-License-Identifier: MIT
// Zovryn: a duel of blows against the computer.
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return runGame(app);
}
