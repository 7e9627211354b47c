// SPDX-License-Identifier: MIT
// The reference window of the benchmark: a menu bar, two group boxes, 10 read-only
// line edits, 2 combo boxes, a button and 13 labels, where the battle window has them.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

// Fills the window and returns its button.
inline QPushButton *buildReferenceWindow(QMainWindow &window)
{
    window.setWindowTitle(QStringLiteral("bench"));
    auto *menu = window.menuBar();
    menu->addMenu(QStringLiteral("Файл"))->addAction(QStringLiteral("Нова гра"));
    menu->addMenu(QStringLiteral("Допомога"))->addAction(QStringLiteral("Про"));
    auto *client = new QWidget;
    // The window takes ownership of the client, and the client of everything parented to it below.
    // Positions count from under the menu bar; the lowest label ends at 464 + 13 = 477, the height
    // callers add to the menu bar's.
    window.setCentralWidget(client);
    for (int side = 0; side < 2; ++side) {
        auto *group = new QGroupBox(QStringLiteral("Інформація"), client);
        // The second side is the first moved right by 400: x is 32, then 432.
        group->setGeometry(32 + 400 * side, 0, 329, 177);
        // Edits start at y 40, 72, 104 and 136; the last ends at 157, inside the group's 177.
        for (int row = 0; row < 4; ++row) {
            (new QLabel(QStringLiteral("Поле:"), group))->setGeometry(56, 48 + 32 * row, 113, 13);
            auto *edit = new QLineEdit(QStringLiteral("100"), group);
            edit->setReadOnly(true);
            edit->setGeometry(176, 40 + 32 * row, 121, 21);
        }
        auto *combo = new QComboBox(client);
        combo->addItems({QStringLiteral("Голову"), QStringLiteral("Груди"), QStringLiteral("Пах"), QStringLiteral("Ноги")});
        combo->setGeometry(32 + 400 * side, 208, 329, 22);
        (new QLabel(QStringLiteral("Куди?"), client))->setGeometry(32 + 400 * side, 192, 139, 13);
    }
    for (int row = 0; row < 2; ++row) {
        // No object name is set, so a search for "user_log" finds nothing here and the click
        // counter skips its check that the log changed.
        auto *log = new QLineEdit(QStringLiteral("Тут буде виведено результат"), client);
        log->setReadOnly(true);
        // Each edit starts where its label ends: 299 + 13 = 312, then 347 + 13 = 360.
        log->setGeometry(0, 312 + 48 * row, 793, 21);
        (new QLabel(QStringLiteral("Результат:"), client))->setGeometry(0, 299 + 48 * row, 307, 13);
    }
    (new QLabel(QStringLiteral("Зоврин"), client))->setGeometry(8, 464, 143, 13);
    auto *ok = new QPushButton(QStringLiteral("Ок!"), client);
    ok->setGeometry(352, 264, 75, 25);
    // Still owned by the window, so the pointer must not outlive it or be deleted by the caller.
    return ok;
}
