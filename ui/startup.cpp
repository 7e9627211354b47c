// SPDX-License-Identifier: MIT
#include "startup.h"

#include "about_box.h"
#include "battle_window.h"
#include "cue_player.h"
#include "form_font.h"
#include "handlers.h"
#include "screen_reader.h"
#include "startup_messages.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

#include <cstdio>
#include <memory>
#include <string>

void applyGameLook(QApplication &app)
{
    // The icons live in a static library, whose resources are not registered by themselves.
    Q_INIT_RESOURCE(resources);
    QFont::insertSubstitution(QString::fromUtf8(form_font::family), QString::fromUtf8(form_font::face));
    // The game's texts need no ligatures or kerning; skipping the shaper makes
    // every field update several times cheaper.
    QFont font(QString::fromUtf8(form_font::family), form_font::points);
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);
#ifndef Q_OS_WIN
    // The game is a classic Windows form; this style draws it as one everywhere.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        app.setStyle(style);
#endif
    // Every window of the game, message boxes included, takes this icon.
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/zovryn-48.png")));
    installScreenReaderSupport();
}

int runGame(QApplication &app, const std::function<void()> &afterBattleWindow)
{
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZOVRYN_APP_ID));
    applyGameLook(app);
    std::unique_ptr<Tindex> index;
    std::unique_ptr<TAboutBox> aboutBox;
    std::string failure;
    try {
        index = std::make_unique<Tindex>();
        if (afterBattleWindow)
            afterBattleWindow();
        aboutBox = std::make_unique<TAboutBox>();
    } catch (const SoundError &error) {
        failure = error.what();
    } catch (const std::exception &error) {
        failure = duel::startup::failure(error.what());
    }
    if (!failure.empty()) {
        // No window is shown when the game cannot be whole: say why and stop.
        aboutBox.reset();
        index.reset();
        std::fprintf(stderr, "%s: %s\n", qPrintable(applicationTitle()), failure.c_str());
        showError(nullptr, QString::fromStdString(failure));
        return 1;
    }
    index->setAboutBox(aboutBox.get());
    index->show();
    return app.exec();
}
