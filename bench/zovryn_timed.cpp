// SPDX-License-Identifier: MIT
// The game itself, built with a first-paint stamp for the benchmark.
#include "first_paint.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    new FirstPaintStamp(&app);
    return runGame(app);
}
