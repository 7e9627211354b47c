// SPDX-License-Identifier: MIT
// The real battle window driven through its widgets by object name.
#include "about_box.h"
#include "battle_window.h"
#include "cue_player.h"
#include "handlers.h"
#include "startup.h"
#include "transcript.h"
#include "ui_test_helpers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <stdexcept>

// Drives the real battle window with mouse and key events and reads the outcome back from its
// widgets, its cue requests and its accessibility interfaces. Qt Test runs the private slots as
// tests, with a new window and About box made before each and destroyed after it. Tests that raise
// a modal error box start a repeating timer first, because the call that raises the box returns
// only when the box is closed; the timer reads the box and accepts it.
class BattleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wholeDuelsPlayedByMouseAndKeyboard();
    void focusStartsInHealthUserTextAndTabFollowsTheForm();
    void fieldsAreReadOnlyButCopyable();
    void aLineTooLongForItsFieldShowsItsBeginning();
    void selectorsOfferOnlyTheirItems();
    void menuShortcutsWorkFromAnEditBox();
    void ctrlXInAnEditBoxExitsInsteadOfCutting();
    void enterPressesOkOnlyWhenItHasTheFocus();
    void handlerErrorIsShownAndTheWindowGoesOn();
    void startUpFailureIsShownAndEndsTheGame();
    void errorBoxSaysTheErrorAsASentence_data();
    void errorBoxSaysTheErrorAsASentence();
    void windowSpansTheWorkAreaAndFitsItsControls();
    void screenReadersHearWhatEachFieldIsAndWhatItHolds();

private:
    template <typename T = QWidget> T *control(const char *name) const
    {
        // A missing name or a widget of another type both give null, and qFatal then ends the
        // whole run, so callers use the result unchecked.
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString text(const char *field) const { return control<QLineEdit>(field)->text(); }
    void chooseByKeyboard(QComboBox *selector, int index);

    std::unique_ptr<Tindex> window;
    std::unique_ptr<TAboutBox> aboutBox;
    // Object names of the cues requested since the last clear, in order; init fills it through its
    // connections and the transcript test empties it for each row.
    QStringList cues;
};

void BattleWindowTest::initTestCase()
{
    // Done once, before any window exists, as it acts on the application rather than on a window.
    applyGameLook(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void BattleWindowTest::init()
{
    window = std::make_unique<Tindex>();
    aboutBox = std::make_unique<TAboutBox>();
    window->setAboutBox(aboutBox.get());
    cues.clear();
    // Each connection ends when its player is destroyed, so the captured pointer is not used after
    // cleanup.
    for (CuePlayer *cue : window->findChildren<CuePlayer *>()) {
        connect(cue, &CuePlayer::requested, this, [this, cue] { cues << cue->objectName(); });
    }
    window->show();
    // Focus and shortcuts depend on an active window; a failure here makes Qt Test skip the test
    // itself.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void BattleWindowTest::cleanup()
{
    // The window was given a plain pointer to the box, while this object owns both; they go in the
    // reverse of the order they were made in.
    aboutBox.reset();
    window.reset();
}

void BattleWindowTest::chooseByKeyboard(QComboBox *selector, int index)
{
    selector->setFocus();
    // Home selects the first item even when nothing is selected yet, and each Down moves one
    // further: index 2 takes Home, Down, Down.
    QTest::keyClick(selector, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(selector, Qt::Key_Down);
}

// The transcript is derived from the rules by tests/duel/reference_duel.py, not by the engine.
void BattleWindowTest::wholeDuelsPlayedByMouseAndKeyboard()
{
    std::ifstream file(WHOLE_DUEL_TSV);
    QVERIFY(file);
    auto *udar = control<QComboBox>("udar");
    auto *zahist = control<QComboBox>("zahist");
    const std::vector<duel::transcript::Row> rows = duel::transcript::read(file);
    for (const duel::transcript::Row &row : rows) {
        cues.clear();
        // Lines count from 1, so odd rows use the mouse and even rows the keyboard, both within
        // the same running duel.
        const bool byKeyboard = row.line % 2 == 0;
        if (row.new_game) {
            QTest::keyClick(window.get(), Qt::Key_F2);
        } else {
            for (const auto &[selector, wanted] : {std::pair{udar, &row.udar}, std::pair{zahist, &row.zahist}}) {
                const QString text = QString::fromStdString(*wanted);
                // An empty choice or one already shown needs no input, so a row builds on what
                // earlier rows left in the selector.
                if (text.isEmpty() || selector->currentText() == text)
                    continue;
                const int index = selector->findText(text);
                if (byKeyboard)
                    chooseByKeyboard(selector, index);
                else
                    QVERIFY(chooseByMouse(selector, index));
                // Also catches a text the selector does not offer: findText gives -1, and the
                // keyboard path would then settle on the first item.
                QCOMPARE(selector->currentText(), text);
            }
            auto *ok = control<QPushButton>("Ok");
            if (byKeyboard) {
                // Return presses the button only while it has the focus, unlike the click below.
                ok->setFocus();
                QTest::keyClick(ok, Qt::Key_Return);
            } else {
                QTest::mouseClick(ok, Qt::LeftButton);
            }
        }
        for (const duel::Field field : duel::all_fields) {
            const char *name = duel::control_name(field).data();
            if (text(name).toStdString() != row.field(field))
                QFAIL(qPrintable(QStringLiteral("line %1, %2: \"%3\", expected \"%4\"")
                                     .arg(row.line).arg(QLatin1String(name), text(name),
                                                        QString::fromStdString(row.field(field)))));
        }
        // Joined in the transcript's own form, so the order of the cues and any repeats count too.
        QCOMPARE(cues.join(QLatin1Char(',')), QString::fromStdString(row.cues));
    }
    // A nearly empty transcript would pass the loop having checked almost nothing.
    QVERIFY(rows.size() > 50);
}

void BattleWindowTest::focusStartsInHealthUserTextAndTabFollowsTheForm()
{
    QCOMPARE(QApplication::focusWidget(), control("Health_user_text"));
    // The list ends where the focus began, so its 13 steps prove that the tab order closes into a
    // circle.
    const QStringList expected = {"health_user_boi_text", "user_udar_text", "udar_user_text",
                                  "health_comp_text", "health_comp_boi_text", "comp_udar_text",
                                  "udar_comp_text", "udar", "zahist", "Ok", "user_log", "comp_log",
                                  "Health_user_text"};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The key goes to whichever widget holds the focus at that step, so one wrong stop shows
        // in all that is recorded after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void BattleWindowTest::fieldsAreReadOnlyButCopyable()
{
    auto *health = control<QLineEdit>("health_user_boi_text");
    health->setFocus();
    // Typing and both deleting keys must leave the text alone, while selecting and copying below
    // must still work.
    QTest::keyClicks(health, QStringLiteral("57"));
    QTest::keyClick(health, Qt::Key_Backspace);
    QTest::keyClick(health, Qt::Key_Delete);
    QCOMPARE(health->text(), QStringLiteral("100"));
    QTest::keyClick(health, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(health, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("100"));
}

void BattleWindowTest::aLineTooLongForItsFieldShowsItsBeginning()
{
    auto *log = control<QLineEdit>("user_log");
    QString line = QStringLiteral("Ви забули вибрати, куди бити і що захищати. ");
    // Doubles the line until it is at least twice as wide as the field, so it cannot fit whatever
    // the font.
    while (log->fontMetrics().horizontalAdvance(line) < 2 * log->width())
        line += line;
    window->set_field_text(duel::Field::user_log, line.toStdString());
    QCOMPARE(log->text(), line);
    log->grab(); // laid out as it is painted
    // Drawn from its first character: the cursor stands where the text laid
    // out from its start puts it, not scrolled to the line's end.
    const int cursorX = log->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    // Unscrolled, the cursor's x is at least the width of the text before it. Scrolled to the end,
    // x would stay inside the field while that width is at least twice the field's. The 1 allows
    // for a pixel of rounding.
    QVERIFY(cursorX + 1 >= log->fontMetrics().horizontalAdvance(line.left(log->cursorPosition())));
}

void BattleWindowTest::selectorsOfferOnlyTheirItems()
{
    const QStringList strike = {"В голову!", "В грудак!", "В пах!", "В ноги!"};
    const QStringList guard = {"Голову", "Груди", "Пах", "Ноги"};
    for (const auto &[name, items] : {std::pair{"udar", strike}, std::pair{"zahist", guard}}) {
        auto *selector = control<QComboBox>(name);
        QVERIFY(!selector->isEditable());
        // Nothing is chosen at the start, which is what lets a press report a missing choice.
        QCOMPARE(selector->currentIndex(), -1);
        QStringList offered;
        for (int i = 0; i < selector->count(); ++i)
            offered << selector->itemText(i);
        QCOMPARE(offered, items);
        selector->setFocus();
        QTest::keyClicks(selector, QStringLiteral("xyz"));
        // Typing may leave the selector empty or pick an item, but must not put in a text of its
        // own.
        QVERIFY(selector->currentIndex() == -1 || items.contains(selector->currentText()));
    }
}

void BattleWindowTest::menuShortcutsWorkFromAnEditBox()
{
    auto *log = control<QLineEdit>("user_log");
    log->setFocus();
    // Sent to the edit box and not to the window, so the shortcut has to work from inside a field.
    QTest::keyClick(log, Qt::Key_F2);
    QCOMPARE(log->text(), QStringLiteral("Ви розпочали нову гру. Приємної гри. :)"));
    QCOMPARE(cues, QStringList{"Media1"});

    QTest::keyClick(log, Qt::Key_F1);
    QTRY_VERIFY(aboutBox->isVisible());
    QVERIFY(window->isVisible());
}

void BattleWindowTest::ctrlXInAnEditBoxExitsInsteadOfCutting()
{
    auto *log = control<QLineEdit>("comp_log");
    log->setFocus();
    // Gives a cut something to take; without a selection, unchanged text would prove nothing.
    log->selectAll();
    const QString before = log->text();
    QTest::keyClick(log, Qt::Key_X, Qt::ControlModifier);
    QTRY_VERIFY(!window->isVisible());
    // The closed window is only hidden and still belongs to this test, so its field can be read.
    QCOMPARE(log->text(), before);
}

void BattleWindowTest::enterPressesOkOnlyWhenItHasTheFocus()
{
    const QString before = text("user_log");
    // Two fields and a selector stand for the places where Enter must do nothing. A press would
    // show in user_log, since with no choice made it writes the reminder there.
    for (const char *name : {"user_log", "udar", "health_comp_text"}) {
        QWidget *where = control(name);
        where->setFocus();
        QTest::keyClick(where, Qt::Key_Return);
        QTest::keyClick(where, Qt::Key_Enter);
        QCOMPARE(text("user_log"), before);
    }
    // Made after the loop, so it counts only the press that follows.
    QSignalSpy clicked(control<QPushButton>("Ok"), &QPushButton::clicked);
    control("Ok")->setFocus();
    QTest::keyClick(control("Ok"), Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(text("user_log").startsWith(QStringLiteral("Ви забули")));
}

void BattleWindowTest::handlerErrorIsShownAndTheWindowGoesOn()
{
    // A remaining-health field that holds no number makes the press fail.
    control<QLineEdit>("health_comp_boi_text")->setText(QStringLiteral("сто"));
    QString shownText, shownTitle;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QTimer closer;
    // Runs inside the box's own event loop while the click below is still waiting. Ticks that find
    // no message box do nothing.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownText = box->text();
            shownTitle = box->windowTitle();
            shownIcon = box->icon();
            box->accept();
        }
    });
    closer.start(10);
    QTest::mouseClick(control("Ok"), Qt::LeftButton);
    closer.stop();

    // The message must quote the text that was not a number, so the player can tell what went
    // wrong.
    QVERIFY2(shownText.contains(QStringLiteral("сто")), qPrintable(shownText));
    QVERIFY(shownText.endsWith(QLatin1Char('.')));
    QCOMPARE(shownIcon, QMessageBox::Critical);
    // The caption comes from the running program's name, here the test's own.
    QCOMPARE(shownTitle, QStringLiteral("battle_window_test"));
    QVERIFY(window->isVisible());

    // With a number back in the field, a new game must work as before, which shows that the error
    // did not stop the window.
    control<QLineEdit>("health_comp_boi_text")->setText(QStringLiteral("100"));
    window->activateWindow(); // the offscreen platform does not hand activation back
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F2);
    QCOMPARE(text("user_log"), QStringLiteral("Ви розпочали нову гру. Приємної гри. :)"));
}

void BattleWindowTest::startUpFailureIsShownAndEndsTheGame()
{
    // A failure after the battle window is made and before the loop runs.
    QString shownText, shownTitle;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownText = box->text();
            shownTitle = box->windowTitle();
            box->accept();
        }
    });
    closer.start(10);
    auto &app = *qobject_cast<QApplication *>(QCoreApplication::instance());
    // The exception must not leave runGame: it becomes the box's text and the exit code 1.
    const int code = runGame(app, [] { throw std::runtime_error("no room for the About box"); });
    closer.stop();
    QCOMPARE(code, 1);
    QCOMPARE(shownText, QStringLiteral("Гру не вдалося запустити: no room for the About box."));
    QCOMPARE(shownTitle, QStringLiteral("battle_window_test"));
    // The failed start's windows are gone: only this test's own battle window is left.
    int battleWindows = 0;
    for (QWidget *each : QApplication::topLevelWidgets())
        battleWindows += qobject_cast<Tindex *>(each) != nullptr;
    // The one counted is the window that init made; a second would be left over from the failed
    // start.
    QCOMPARE(battleWindows, 1);
}

void BattleWindowTest::errorBoxSaysTheErrorAsASentence_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("said");
    // Only a full stop counts as an ending, so the exclamation mark gets one added and the next
    // row stays as it is.
    QTest::newRow("ends in !") << QStringLiteral("Звук не відкрився!") << QStringLiteral("Звук не відкрився!.");
    QTest::newRow("ends in .") << QStringLiteral("Звук не відкрився.") << QStringLiteral("Звук не відкрився.");
}

void BattleWindowTest::errorBoxSaysTheErrorAsASentence()
{
    QFETCH(QString, error);
    QFETCH(QString, said);
    QString shownText;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownText = box->text();
            box->accept();
        }
    });
    // Has to start before showError, which does not return until the box is accepted.
    closer.start(10);
    showError(window.get(), error);
    closer.stop();
    QCOMPARE(shownText, said);
}

void BattleWindowTest::windowSpansTheWorkAreaAndFitsItsControls()
{
    const QRect area = window->screen()->availableGeometry();
    // Retried while events run, as the window may take its final size only after it is shown; the
    // checks below rely on that size.
    QTRY_COMPARE(window->frameGeometry().width(), area.width());
    QCOMPARE(window->frameGeometry().top(), area.top());
    QCOMPARE(window->fittedClientHeight(), 477);
    QCOMPARE(window->centralWidget()->height(), 477);

    const QRect fitted = window->geometry();
    window->showMaximized();
    // Maximizing must end at the fitted geometry, and so must the return to normal below.
    QTRY_COMPARE(window->geometry(), fitted);
    window->showNormal();
    QTRY_COMPARE(window->geometry(), fitted);
}

void BattleWindowTest::screenReadersHearWhatEachFieldIsAndWhatItHolds()
{
    const QString mine = QStringLiteral("ваш боєць");
    const QString theirs = QStringLiteral("боєць комп'ютера");
    const QList<std::pair<const char *, QString>> names = {
        {"Health_user_text", QStringLiteral("Здоров'я: ") + mine},
        {"health_user_boi_text", QStringLiteral("Залишилось здоров'я: ") + mine},
        {"user_udar_text", QStringLiteral("Потужність удару (мін/макс): ") + mine},
        {"udar_user_text", QStringLiteral("Останій удар забрав у вас: ") + mine},
        {"health_comp_text", QStringLiteral("Здоров'я: ") + theirs},
        {"health_comp_boi_text", QStringLiteral("Залишилось здоров'я: ") + theirs},
        {"comp_udar_text", QStringLiteral("Потужність удару (мін/макс): ") + theirs},
        {"udar_comp_text", QStringLiteral("Останій удар забрав у компа: ") + theirs},
        {"udar", QStringLiteral("Куди вдаримо противника? — ") + mine},
        {"zahist", QStringLiteral("Що захистимо від противника? — ") + mine},
        {"user_log", QStringLiteral("Результат вашого удару по противникові")},
        {"comp_log", QStringLiteral("Результат удару противника по вас")},
        {"Ok", QStringLiteral("Ок!")},
    };
    // The accessible name joins a field's label with its fighter, since two fields can share a
    // label, as the two health fields do.
    for (const auto &[name, expected] : names) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control(name));
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), expected);
    }

    // What a screen reader reads out after a change is the field's accessible value.
    QTest::keyClick(window.get(), Qt::Key_F2);
    // Asks for the value and not the name, which stays the same whatever the field holds.
    QCOMPARE(QAccessible::queryAccessibleInterface(control("user_log"))->text(QAccessible::Value),
             QStringLiteral("Ви розпочали нову гру. Приємної гри. :)"));
}

// Supplies main with a QApplication, which initTestCase casts to. The moc include below is needed
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(BattleWindowTest)
#include "battle_window_test.moc"
