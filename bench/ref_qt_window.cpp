// SPDX-License-Identifier: MIT
// Reference (1), the toolkit's floor: a bare Qt Widgets window with the battle
// window's kinds and number of widgets at the same places, and of its size. It
// links Qt Widgets and nothing the game adds. Built with ZOVRYN_GAME_LIBRARIES
// it is row (2): the same window that also loads the game's sound libraries,
// libsndfile and libpulse, and uses neither.
#include "first_paint.h"
#include "reference_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#ifdef ZOVRYN_GAME_LIBRARIES
#include <pulse/version.h>
#include <sndfile.h>
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    new FirstPaintStamp(&app);
#ifdef ZOVRYN_GAME_LIBRARIES
    // One call into each, so that the linker keeps them.
    if (!sf_version_string() || !pa_get_library_version())
        return 1;
#endif
    QMainWindow window;
    buildReferenceWindow(window);
    // As big as the battle window: the width of the screen, the same height.
    const QRect area = window.screen()->availableGeometry();
    window.setGeometry(area.x(), area.y(), area.width(), window.menuBar()->sizeHint().height() + 477);
    window.show();
    return app.exec();
}
