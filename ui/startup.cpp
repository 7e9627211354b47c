// SPDX-License-Identifier: MIT
#include "startup.h"

#include "about_box.h"
#include "battle_window.h"
#include "handlers.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

#include <cstdio>
#include <memory>

void applyGameLook(QApplication &app)
{
    // The icons live in a static library, whose resources are not registered by themselves.
    Q_INIT_RESOURCE(resources);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The game's texts need no ligatures or kerning; skipping the shaper makes
    // every field update several times cheaper.
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);
#ifndef Q_OS_WIN
    // The game is a classic Windows form; this style draws it as one everywhere.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        app.setStyle(style);
#endif
    // Every window of the game, message boxes included, takes this icon.
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/zovryn-48.png")));
}

int runGame(QApplication &app)
{
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZOVRYN_APP_ID));
    applyGameLook(app);
    std::unique_ptr<Tindex> index;
    try {
        index = std::make_unique<Tindex>();
    } catch (const std::exception &error) {
        // No window can be shown without its sounds: say why and stop.
        const QString text = QString::fromUtf8(error.what());
        std::fprintf(stderr, "%s: %s\n", qPrintable(applicationTitle()), error.what());
        showError(nullptr, text);
        return 1;
    }
    TAboutBox aboutBox;
    index->setAboutBox(&aboutBox);
    index->show();
    return app.exec();
}
