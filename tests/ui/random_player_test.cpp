// SPDX-License-Identifier: MIT
// A random player: a long seeded run of mouse and keyboard actions through the
// real battle window and About box, checked after every action against a model
// of the game written here from its rules, never by asking the engine.
//
// ZOVRYN_RANDOM_SEED and ZOVRYN_RANDOM_ACTIONS choose the run; without them it
// plays a fixed seed, so a verdict does not change from run to run. The seed is
// printed so that a failure can be replayed. The run never sleeps: it turns the
// event loop until what it waits for has happened, so its length is its CPU time.
#include "about_box.h"
#include "battle_window.h"
#include "cue_player.h"
#include "startup.h"
#include "ui_test_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <map>
#include <memory>

namespace {

// Plays the game by dice and predicts each outcome beside it. In a step that acts, the test sends
// one key or mouse action to the real widgets and applies the same action to two models: DuelModel
// for fields, selectors and cues, ScreenModel for focus, windows and panes. mismatch() then
// compares both with what the windows show, and the run stops at the first difference. The next
// action is aimed by the model's focus, so a step relies on the one before having matched. The
// player's dice and the duel's own number sequence are separate.
constexpr quint32 defaultSeed = 20261216;
constexpr int defaultActions = 20000;

int actionsToPlay()
{
    return qEnvironmentVariableIsSet("ZOVRYN_RANDOM_ACTIONS") ? qEnvironmentVariableIntValue("ZOVRYN_RANDOM_ACTIONS")
                                                              : defaultActions;
}


// The duel as its rules describe it.
struct DuelModel {
    std::uint32_t seed = 0;
    // Keyed by the object names of the line edits, so that mismatch() can look each one up.
    // press() reads the running health back out of the two _boi_text entries; the udar_ entries
    // name the side that was hit, not the one that struck.
    std::map<QString, QString> fields = {
        {"Health_user_text", "100"}, {"health_user_boi_text", "100"}, {"udar_user_text", ""},
        {"health_comp_text", "100"}, {"health_comp_boi_text", "100"}, {"udar_comp_text", ""},
        {"user_log", "Тут буде виведено результат вашого удару по противнику"},
        {"comp_log", "Тут буде виведено результат удару противника по вас"},
    };
    int strike = -1; // selector index, -1 while nothing is chosen
    int guard = -1;
    QStringList cues;

    // Advances the seed and scales it to 0..n-1: the 64-bit product with n, shifted right by 32,
    // is the seed's share of the whole 32-bit range times n. From seed 0 the seeds run 1,
    // 134775814, 3698175007, 870078620, so draw(5), draw(5), draw(4), draw(4) give 0, 0, 3, 0.
    int draw(int n)
    {
        seed = seed * 134775813u + 1u;
        return int((std::uint64_t(seed) * std::uint32_t(n)) >> 32);
    }

    // The outcome comes from the state before the press: a blow that takes health to 0 or below
    // only shows the number, and the win or loss is announced by the next press. With the first
    // four draws from seed 0, strike 1 and guard 3, the user hits for 1, leaving the computer at
    // 99, and the computer's blow to 3 is blocked.
    void press()
    {
        static const char *const userBlocked[] = {
            "Ви вдарили компа в голову, але він в останій момент пригнувся!! :(",
            "Ви вдарили комп в грудак, але він встиг покласти блок!!!",
            "Ви вдарили комп в пах, але він встиг відскочити!!!",
            "Ви вдарили компа по ногах, але він підстрибнув!!!"};
        static const char *const userLanded[] = {
            "Ви вдарили компа в голову. Відвернути удар було неможливо.",
            "Ви вдарили компа в грудак. Відвернути удар було неможливо.",
            "Ви вдарили компа в пах. (Жаль компа...) Відвернути удар було неможливо. (Бідний комп...)",
            "Ви вдарили компа по ногах. Відвернути удар було неможливо."};
        static const char *const compBlocked[] = {
            "Комп бив у голову, але ви пригнулися!", "Комп би у грудак, али ви поставили блок!",
            "Комп бив вас у пах, але ви встигли відпригнути вліво! (Круто повезло!)",
            "Комп бив по ногах, але ви встигли підпригнути!"};
        static const char *const compLanded[] = {
            "Комп бив вас в голову. Удар неможливо було відвернути!",
            "Комп бив вас в грудак. Удар неможливо було відвернути!",
            "Комп ударив вас у пах. Удар неможливо було відвернути! (У... Боляче напевно...)",
            "Комп бив вас по ногах. Удар неможливо було відвернути!"};
        fields["Health_user_text"] = fields["health_comp_text"] = "100";
        // All four numbers are drawn before any branch, so a press that ends in a verdict or a
        // reminder still moves the seed by four draws. The order matters: swapping two draws would
        // change the results.
        const int userPower = draw(5) + 1, compPower = draw(5) + 1;
        const int compStrike = draw(4), compGuard = draw(4); // as indices 0..3
        const int user = fields["health_user_boi_text"].toInt(), comp = fields["health_comp_boi_text"].toInt();
        // Checked first, so with both sides at 0 or below the user wins.
        if (comp <= 0) {
            fields["user_log"] = "Вітаю! Ви перемогли!!!";
            fields["comp_log"] = "Ти людина, з душою і розумом. А я лише программа!";
            cues << "Media3";
        } else if (user <= 0) {
            fields["user_log"] = "Хаха! Лузер!";
            fields["comp_log"] = "Невже? Я переміг? Ура-а-а-а! Я переміг!!!!!!! :)";
            cues << "Media2";
        } else if (strike < 0 || guard < 0) {
            fields["user_log"] = fields["comp_log"] =
                "Ви забули вибрати місце, куди будете бити, або місце, яке буде захищене!!! "
                "Не забувайте, будь ласка, про це!!!";
            // One such press asks for the cue twice, and mismatch() counts requests.
            cues << "media4" << "media4";
        } else {
            if (strike == compGuard) {
                fields["user_log"] = userBlocked[strike];
                fields["udar_comp_text"] = "0";
            } else {
                fields["user_log"] = userLanded[strike];
                fields["health_comp_boi_text"] = QString::number(comp - userPower);
                fields["udar_comp_text"] = QString::number(userPower);
            }
            // Judged apart from the user's blow: the computer strikes back even when that blow has
            // just taken it to 0.
            if (compStrike == guard) {
                fields["comp_log"] = compBlocked[compStrike];
                fields["udar_user_text"] = "0";
            } else {
                fields["comp_log"] = compLanded[compStrike];
                fields["health_user_boi_text"] = QString::number(user - compPower);
                fields["udar_user_text"] = QString::number(compPower);
            }
        }
    }

    // Leaves the seed, both selectors and the two udar_ fields as they were; a new game goes on
    // with the same number sequence.
    void newGame()
    {
        fields["health_user_boi_text"] = fields["health_comp_boi_text"] = "100";
        fields["user_log"] = "Ви розпочали нову гру. Приємної гри. :)";
        fields["comp_log"] = "Шо? Страшно? Да? Не зміг перемогти мене з першого разу, хочеш з другого? Не дочекаєшся!!!";
        cues << "Media1";
    }
};

const QStringList mainTabs = {"Health_user_text", "health_user_boi_text", "user_udar_text", "udar_user_text",
                              "health_comp_text", "health_comp_boi_text", "comp_udar_text", "udar_comp_text",
                              "udar", "zahist", "Ok", "user_log", "comp_log"};
const QStringList aboutTabs = {"Button1", "Button2", "Button3", "game", "Button5", "help", "thanks", "avtor", "OKButton"};
const std::map<QString, QString> paneOf = {{"Button1", "avtor"}, {"Button2", "game"}, {"Button3", "help"}, {"Button5", "thanks"}};

// The windows as the player sees them: which is active, what has the focus, which panes show.
struct ScreenModel {
    bool aboutShown = false;
    bool aboutActive = false;
    // Each window keeps its own focus while the other is active, and the box keeps its focus and
    // panes while closed.
    QString mainFocus = "Health_user_text";
    QString aboutFocus = "Button1";
    QStringList panes = {"game", "help", "thanks", "avtor"};

    QString &focus() { return aboutActive ? aboutFocus : mainFocus; }
    void tab(int step)
    {
        const QStringList &chain = aboutActive ? aboutTabs : mainTabs;
        qsizetype at = chain.indexOf(focus());
        // Adding the chain's size keeps a step back from the first entry in range: in the box (0 -
        // 1 + 9) % 9 = 8, OKButton. There the loop also goes on past panes that are not shown:
        // with only help showing, Tab from Button3 skips game and stops at Button5. It ends
        // because a button stops it.
        do {
            at = (at + step + chain.size()) % chain.size();
        } while (aboutActive && paneOf.count(chain[at]) == 0 && chain[at] != "OKButton"
                 && !chain[at].startsWith("Button") && !panes.contains(chain[at]));
        focus() = chain[at];
    }
};

} // namespace

class RandomPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playsLikeTheRulesSay();

private:
    // qFatal() ends the program when a control is missing, so callers use the result without a
    // null check.
    template <typename T = QWidget> T *in(QWidget *where, const QString &name)
    {
        T *found = where->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    bool activate(QWidget *window);
    void click(QWidget *target);
    QString mismatch();

    std::unique_ptr<Tindex> window;
    std::unique_ptr<TAboutBox> box;
    DuelModel duel;
    ScreenModel screen;
    // Filled by the players' requested signal, in order; emptied after each check that passes.
    QStringList heard;
};

void RandomPlayerTest::initTestCase()
{
    applyGameLook(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

bool RandomPlayerTest::activate(QWidget *target)
{
    target->activateWindow(); // the offscreen platform hands activation back to no one
    return settle([target] { return target->isActiveWindow(); });
}

// Through the window, as the platform delivers a real click: the button takes
// the focus as well as the click.
void RandomPlayerTest::click(QWidget *target)
{
    QWidget *top = target->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, target->rect().center()));
}

QString RandomPlayerTest::mismatch()
{
    for (const auto &[name, text] : duel.fields) {
        if (in<QLineEdit>(window.get(), name)->text() != text)
            return name + " shows \"" + in<QLineEdit>(window.get(), name)->text() + "\", not \"" + text + "\"";
    }
    if (in<QComboBox>(window.get(), "udar")->currentIndex() != duel.strike)
        return "udar is at " + QString::number(in<QComboBox>(window.get(), "udar")->currentIndex());
    if (in<QComboBox>(window.get(), "zahist")->currentIndex() != duel.guard)
        return "zahist is at " + QString::number(in<QComboBox>(window.get(), "zahist")->currentIndex());
    if (heard != duel.cues)
        return "cues " + heard.join(',') + ", not " + duel.cues.join(',');
    if (box->isVisible() != screen.aboutShown)
        return QStringLiteral("the About box is %1").arg(box->isVisible() ? "shown" : "hidden");
    // Asked only while the box shows: a child of a hidden window is never visible. The names are
    // gathered in the same order as ScreenModel lists them, since the lists are compared in order.
    if (screen.aboutShown) {
        QStringList panes;
        for (const char *pane : {"game", "help", "thanks", "avtor"})
            if (in(box.get(), pane)->isVisible())
                panes << pane;
        if (panes != screen.panes)
            return "panes " + panes.join(',') + ", not " + screen.panes.join(',');
    }
    const QWidget *focus = QApplication::focusWidget();
    const QString focusName = focus ? focus->objectName() : QStringLiteral("(none)");
    if (focusName != screen.focus())
        return "focus on " + focusName + ", not " + screen.focus();
    return {};
}

void RandomPlayerTest::playsLikeTheRulesSay()
{
    const quint32 seed = qEnvironmentVariableIsSet("ZOVRYN_RANDOM_SEED")
        ? quint32(qEnvironmentVariableIntValue("ZOVRYN_RANDOM_SEED")) : defaultSeed;
    const int actions = actionsToPlay();
    qInfo("random player: seed %u, %d actions (replay with ZOVRYN_RANDOM_SEED=%u)", seed, actions, seed);
    QRandomGenerator dice(seed);

    window = std::make_unique<Tindex>();
    box = std::make_unique<TAboutBox>();
    window->setAboutBox(box.get());
    for (CuePlayer *cue : window->findChildren<CuePlayer *>())
        connect(cue, &CuePlayer::requested, this, [this, cue] { heard << cue->objectName(); });
    window->show();
    QVERIFY(activate(window.get()));

    QStringList history;
    for (int step = 0; step < actions; ++step) {
        QWidget *active = screen.aboutActive ? static_cast<QWidget *>(box.get()) : window.get();
        QWidget *focused = in(active, screen.focus());
        const auto focusedIs = [&](const char *kind) { return focused->inherits(kind); };
        // The branches are tried in turn, and a roll whose side condition fails falls to a later
        // one: 20 is a key in a selector if one has the focus, otherwise a click on Ok in the
        // battle window, or Enter or Space in the About box.
        const int roll = int(dice.bounded(100));
        QString action;
        if (roll < 18) {
            const bool back = dice.bounded(4) == 0;
            action = back ? "shift+tab" : "tab";
            // Qt widgets take Tab with Shift as a step back, as they do Backtab.
            QTest::keyClick(focused, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            screen.tab(back ? -1 : 1);
        } else if (roll < 36 && focusedIs("QComboBox")) {
            static const std::array<Qt::Key, 4> keys = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
            const Qt::Key key = keys[dice.bounded(4)];
            action = "key " + QString::number(key, 16) + " in " + focused->objectName();
            QTest::keyClick(focused, key);
            int &index = focused->objectName() == "udar" ? duel.strike : duel.guard;
            // Up leaves -1 and 0 alone, so it never chooses from nothing; Down goes from -1 to 0
            // and stops at 3.
            index = key == Qt::Key_Up ? (index > 0 ? index - 1 : index)
                  : key == Qt::Key_Down ? std::min(index + 1, 3)
                  : key == Qt::Key_Home ? 0 : 3;
        } else if (roll < 52 && !screen.aboutActive) {
            action = "click Ok";
            click(in(window.get(), "Ok"));
            screen.mainFocus = "Ok";
            duel.press();
        } else if (roll < 64) {
            const bool space = dice.bounded(3) == 0;
            if (space && !focusedIs("QPushButton"))
                continue; // a space in a selector opens its list: not this action
            action = space ? "space" : "enter";
            QTest::keyClick(focused, space ? Qt::Key_Space : Qt::Key_Return);
            const QString name = focused->objectName();
            // In the battle window these keys act only on Ok itself. In the About box OKButton
            // closes it by either key, and so does Enter on a control that is neither a push
            // button nor a plain text edit.
            if (!screen.aboutActive) {
                if (name == "Ok")
                    duel.press();
            } else if (name == "OKButton" || (!space && !focusedIs("QPushButton") && !focusedIs("QPlainTextEdit"))) {
                screen.aboutShown = screen.aboutActive = false;
            } else if (paneOf.count(name)) {
                screen.panes = {paneOf.at(name)};
            }
        } else if (roll < 71) {
            action = "F2";
            QTest::keyClick(focused, Qt::Key_F2);
            // F2 is pressed in either window, and starts a new game from the About box too.
            duel.newGame();
        } else if (roll < 75) {
            action = "F1";
            QTest::keyClick(focused, Qt::Key_F1);
            screen.aboutShown = screen.aboutActive = true;
            // The next steps aim at the box, and mismatch() reads the application's focus, so the
            // box must be active first.
            QVERIFY(settle([this] { return box->isActiveWindow(); }));
        } else if (roll < 88 && screen.aboutActive) {
            static const std::array<const char *, 5> buttons = {"Button1", "Button2", "Button3", "Button5", "OKButton"};
            const QString name = buttons[dice.bounded(5)];
            action = "click " + name;
            click(in(box.get(), name));
            screen.aboutFocus = name;
            if (name == "OKButton")
                screen.aboutShown = screen.aboutActive = false;
            else
                screen.panes = {paneOf.at(name)};
        } else if (roll < 89 && !screen.aboutActive && dice.bounded(20) == 0) {
            // With the battle window active this takes rolls 75 to 88, and one in 20 of those:
            // 0.7% of such steps, or about 140 in 20000.
            const bool strike = dice.bounded(2) == 0;
            const int index = int(dice.bounded(4));
            action = QStringLiteral("pick %1 in %2 by mouse").arg(index).arg(strike ? "udar" : "zahist");
            QVERIFY(chooseByMouse(in<QComboBox>(window.get(), strike ? "udar" : "zahist"), index));
            (strike ? duel.strike : duel.guard) = index;
            screen.mainFocus = strike ? "udar" : "zahist";
        } else if (screen.aboutShown && !screen.aboutActive) {
            action = "back to the About box";
            QVERIFY(activate(box.get()));
            screen.aboutActive = true;
        } else {
            // A roll with no action uses up a step but changes neither side, so there is nothing
            // to compare.
            continue;
        }
        // The player clicks back into the battle window once the box has gone.
        if (!screen.aboutShown && QApplication::activeWindow() != window.get()) {
            // Must come before mismatch(), which reads the application's focus widget: without an
            // active window there is none.
            QVERIFY(activate(window.get()));
            screen.aboutActive = false;
        }
        // Real focus before the slash, the model's after it, so the trail shows where the two
        // parted.
        history << action + "@" + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("-")) + "/" + screen.focus();
        if (history.size() > 12)
            history.removeFirst();
        if (step % 256 == 0)
            QCoreApplication::processEvents();
        const QString wrong = mismatch();
        if (!wrong.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, action %2: %3\nlast actions: %4")
                                 .arg(seed).arg(step).arg(wrong, history.join(QStringLiteral("; ")))));
        // Both lists hold one action's cues only, so they are emptied together.
        heard.clear();
        duel.cues.clear();
    }
}

int main(int argc, char *argv[])
{
    // Qt Test stops a test function after five minutes by default; a long run
    // sets its own limit from its length, with room for a slow machine.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        // 20000 actions give 120 + 200 = 320 seconds. qint64 keeps the product from overflowing.
        const qint64 limitMs = 120'000 + qint64(actionsToPlay()) * 10;
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(limitMs));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Declared after app, so its windows are destroyed while the application still exists.
    RandomPlayerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "random_player_test.moc"
