// SPDX-License-Identifier: MIT
// Counts, under callgrind, the instructions of one click of the strike button,
// in two parts: the click itself (input events, the handler) and the repaint
// that follows it. "game" clicks "Ок!" in the battle window for an ordinary
// exchange; "bare" clicks the reference window's button, which does nothing.
// Checks that every counted click did its job.
//
// valgrind --tool=callgrind --collect-atstart=no press_cost game|bare|game-paint|bare-paint CLICKS
// counts the click for game and bare, the repaint after it for the -paint forms.
#include "battle_window.h"
#include "reference_window.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyGameLook(app);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("game");
    const bool game = mode.startsWith("game");
    const bool paint = mode.endsWith("-paint");
    const int clicks = argc > 2 ? std::atoi(argv[2]) : 20;

    std::unique_ptr<QMainWindow> window;
    QPushButton *button = nullptr;
    Tindex *index = nullptr;
    if (game) {
        window = std::make_unique<Tindex>();
        index = static_cast<Tindex *>(window.get());
        index->findChild<QComboBox *>(QStringLiteral("udar"))->setCurrentIndex(2);
        index->findChild<QComboBox *>(QStringLiteral("zahist"))->setCurrentIndex(1);
        button = index->findChild<QPushButton *>(QStringLiteral("Ok"));
    } else {
        window = std::make_unique<QMainWindow>();
        button = buildReferenceWindow(*window);
        window->resize(800, window->menuBar()->sizeHint().height() + 477);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;

    auto *log = window->findChild<QLineEdit *>(QStringLiteral("user_log"));
    for (int i = -3; i < clicks; ++i) { // three clicks to warm up, uncounted
        if (index)
            index->findChild<QAction *>(QStringLiteral("new_game"))->trigger(); // keeps every exchange an ordinary one
        QCoreApplication::processEvents();
        const QString before = log ? log->text() : QString();
        const bool counted = i >= 0;
        if (counted && !paint)
            CALLGRIND_TOGGLE_COLLECT;
        QTest::mouseClick(button, Qt::LeftButton);
        if (counted && !paint)
            CALLGRIND_TOGGLE_COLLECT;
        if (counted && paint)
            CALLGRIND_TOGGLE_COLLECT;
        QCoreApplication::processEvents();
        if (counted && paint)
            CALLGRIND_TOGGLE_COLLECT;
        if (log && log->text() == before) {
            std::fprintf(stderr, "press_cost: the click resolved no exchange\n");
            return 1;
        }
    }
    std::printf("clicks %d\n", clicks);
    return 0;
}
