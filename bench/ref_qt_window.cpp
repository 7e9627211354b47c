// SPDX-License-Identifier: MIT
// Reference (1), the toolkit's floor: a bare Qt Widgets window with the battle
// window's kinds and number of widgets at the same places, and of its size. It
// links Qt Widgets and nothing the game adds.
#include "first_paint.h"
#include "reference_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    new FirstPaintStamp(&app);
    QMainWindow window;
    buildReferenceWindow(window);
    // As big as the battle window: the width of the screen, the same height.
    const QRect area = window.screen()->availableGeometry();
    window.setGeometry(area.x(), area.y(), area.width(), window.menuBar()->sizeHint().height() + 477);
    window.show();
    return app.exec();
}
