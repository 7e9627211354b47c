// SPDX-License-Identifier: MIT
// The Qt program's driver for the shared random player (tests/ui/random_player.py):
// the real battle window and About box in this process, on the platform the
// environment names (offscreen, or X11 under a window manager, which then
// gives and takes the activation itself), with the program's look and its
// cues on the sound server the environment names. It reads an action a line
// on standard input and answers each with the state a line of JSON:
//
//   click X Y    a press and release at the screen's X, Y: the pointer moves
//                there first, and the window under it is asked in front
//                first, as a click-to-focus window manager brings it
//   hover X Y    the pointer moves to the screen's X, Y, and nothing is pressed
//   key NAME     Tab, Shift+Tab, Up, Down, Left, Right, Home, End, Enter, Space,
//                Escape, F1, F2, Ctrl+X, Alt+Down, F4, Backspace, Delete, or a letter
//   close        the window manager's close of the battle window
//   look         the state again
//
// A state holds what the model compares and the geometry its dice aim at, in
// screen coordinates; after the game has ended, {"ended": ...} instead. The
// driver turns the event loop until nothing is pending, and until the window
// manager, if there is one, has answered what it was asked. It waits at its start,
// for the sound server to take its streams, and for each cue the program
// started, until that cue's sound has reached the server's sink: a cue counts
// as started, at the time the program started it, only once it is heard there.
#include "about_box.h"
#include "battle_view.h"
#include "battle_window.h"
#include "cue_player.h"
#include "form_table.h"
#include "sink_listener.h"
#include "window_manager_fence.h"
#include "startup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include <QThread>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace {

// The fields and selectors as the engine names them, the panes as the form has them.
QStringList names(const auto &controls)
{
    QStringList found;
    for (const auto each : controls)
        found.append(QString::fromUtf8(duel::control_name(each).data(), qsizetype(duel::control_name(each).size())));
    return found;
}
const QStringList fieldNames = names(duel::all_fields);
const QStringList selectorNames = names(duel::all_selectors);

QStringList paneNames() // in the form's order
{
    QStringList found;
    for (const form::Control &each : std::span(form::AboutBox.controls, form::AboutBox.control_count))
        if (each.kind == form::Kind::text_pane)
            found.append(QString::fromLatin1(each.name));
    return found;
}

const std::map<std::string, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
    {"Tab", {Qt::Key_Tab, Qt::NoModifier}},        {"Shift+Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
    {"Up", {Qt::Key_Up, Qt::NoModifier}},          {"Down", {Qt::Key_Down, Qt::NoModifier}},
    {"Left", {Qt::Key_Left, Qt::NoModifier}},      {"Right", {Qt::Key_Right, Qt::NoModifier}},
    {"Home", {Qt::Key_Home, Qt::NoModifier}},      {"End", {Qt::Key_End, Qt::NoModifier}},
    {"Enter", {Qt::Key_Return, Qt::NoModifier}},   {"Space", {Qt::Key_Space, Qt::NoModifier}},
    {"Escape", {Qt::Key_Escape, Qt::NoModifier}},  {"F1", {Qt::Key_F1, Qt::NoModifier}},
    {"F2", {Qt::Key_F2, Qt::NoModifier}},          {"F4", {Qt::Key_F4, Qt::NoModifier}},
    {"Ctrl+X", {Qt::Key_X, Qt::ControlModifier}},  {"Alt+Down", {Qt::Key_Down, Qt::AltModifier}},
    {"Backspace", {Qt::Key_Backspace, Qt::NoModifier}}, {"Delete", {Qt::Key_Delete, Qt::NoModifier}},
};

void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QJsonArray rectOf(const QWidget *w, QRect local)
{
    const QPoint at = w->mapToGlobal(local.topLeft());
    return {at.x(), at.y(), local.width(), local.height()};
}

QJsonArray rectOf(const QWidget *w) { return rectOf(w, w->rect()); }

// Where a window lies on the screen with its frame. On X11, Qt's frame of a
// dialog shown again can hold margins it read before the window manager
// framed it, which leave the frame smaller than the window inside: then the
// window itself, which Qt keeps where the server has it.
QRect onScreen(const QWidget *top)
{
    const QRect frame = top->frameGeometry();
    return frame.contains(top->geometry()) ? frame : top->geometry();
}

class Driver {
public:
    Driver()
    {
        window_ = std::make_unique<Tindex>();
        box_ = std::make_unique<TAboutBox>();
        window_->setAboutBox(box_.get());
        for (CuePlayer *cue : window_->findChildren<CuePlayer *>())
            QObject::connect(cue, &CuePlayer::started, [this, cue] {
                started_.push_back({cue->objectName(), seconds()});
            });
        clock_.start();
        window_->show();
        bringInFront(window_.get());
        // A player's first action comes after the window has reached the sound server.
        const auto cues = window_->findChildren<CuePlayer *>();
        const auto connected = [&cues] {
            return std::all_of(cues.begin(), cues.end(), [](CuePlayer *c) { return c->isConnected(); });
        };
        for (QDeadlineTimer limit(30'000); !(connected() && sink_.ready()) && !limit.hasExpired();) {
            settle();
            QThread::msleep(1);
        }
        connected_ = connected() && sink_.ready();
    }

    bool connected() const { return connected_; }

    bool ended() const { return ended_; }

    QString act(const std::string &line)
    {
        if (line.rfind("click ", 0) == 0 || line.rfind("hover ", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(line.c_str() + 6, "%d %d", &x, &y) != 2)
                return "bad place: " + QString::fromStdString(line);
            if (line[0] == 'c')
                click(QPoint(x, y));
            else
                hover(QPoint(x, y));
        } else if (line.rfind("key ", 0) == 0) {
            const std::string name = line.substr(4);
            const auto key = keys.find(name);
            if (key != keys.end())
                press(key->second.first, key->second.second);
            else if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
                press(Qt::Key(Qt::Key_A + (name[0] - 'a')), Qt::NoModifier);
            else
                return "no such key: " + QString::fromStdString(name);
        } else if (line == "close") {
            window_->windowHandle()->close();
        } else if (line != "look") {
            return "no such action: " + QString::fromStdString(line);
        }
        settle();
        if (fence_.active()) {
            fence_.pass(10'000);
        } else if (window_->isVisible() && !QApplication::activeWindow() && !QApplication::activePopupWidget()) {
            // What a window manager does: the activation goes back to the
            // window that is left when the one in front goes away.
            bringInFront(window_.get());
        }
        ended_ = !window_->isVisible();
        return {};
    }

    QJsonObject state()
    {
        if (ended_)
            return {{"ended", QJsonObject{{"exited", true}, {"code", 0}}}};
        QJsonObject fields;
        for (const QString &name : fieldNames)
            fields[name] = find<QLineEdit>(window_.get(), name)->text();
        QJsonObject state{{"fields", fields}};
        for (const QString &name : selectorNames)
            state[name] = find<QComboBox>(window_.get(), name)->currentIndex();
        state["about"] = box_->isVisible();
        const QWidget *active = QApplication::activeWindow();
        state["front"] = active == box_.get() ? "AboutBox" : active == window_.get() ? "index" : QJsonValue();
        QComboBox *open = openList();
        const QWidget *focus = QApplication::focusWidget();
        state["focus"] = open ? open->objectName() : focus ? focus->objectName() : QString();
        state["list"] = open ? QJsonValue(open->objectName()) : QJsonValue();
        if (box_->isVisible()) {
            QJsonArray panes;
            for (const QString &name : paneNames())
                if (find<QWidget>(box_.get(), name)->isVisible())
                    panes.append(name);
            state["panes"] = panes;
        } else {
            state["panes"] = QJsonValue();
        }
        const QMenu *menu = activeTop();
        state["menu"] = menu ? QJsonValue(menu->objectName()) : QJsonValue();
        QStringList defaults;
        for (QWidget *top : {static_cast<QWidget *>(window_.get()), static_cast<QWidget *>(box_.get())}) {
            if (top->isVisible())
                for (const QPushButton *button : top->findChildren<QPushButton *>())
                    if (button->isVisible() && button->isDefault())
                        defaults.append(button->objectName());
        }
        defaults.sort();
        state["default"] = QJsonArray::fromStringList(defaults);
        state["lit"] = open ? QJsonValue(litItem(open)) : QJsonValue();
        QJsonArray scrolled;
        for (const QString &name : fieldNames)
            if (!showsBeginning(find<QLineEdit>(window_.get(), name)))
                scrolled.append(name);
        state["scrolled"] = scrolled;
        state["cues"] = heardCues();
        state["time"] = seconds();
        state["geometry"] = geometry(open);
        return state;
    }

private:
    template <typename T> static T *find(QWidget *where, const QString &name)
    {
        T *found = where->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Whether a field's text is drawn from its first character: the cursor
    // stands where the text laid out from its start puts it, not further left.
    static bool showsBeginning(const QLineEdit *edit)
    {
        const int cursorX = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const int fromStart = edit->fontMetrics().horizontalAdvance(edit->text().left(edit->cursorPosition()));
        return cursorX + 1 >= fromStart;
    }

    // The open list's item drawn lit: the selected one; the current one has no look of its own.
    static int litItem(const QComboBox *combo)
    {
        const QModelIndexList selected = combo->view()->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

    double seconds() const { return double(clock_.nsecsElapsed()) / 1e9; }

    // The cues started since the last state, each once its sound has reached
    // the sink, and any sound there that no start asked for; a start whose
    // sound never comes is left out.
    QJsonArray heardCues()
    {
        QJsonArray cues;
        QDeadlineTimer limit(10'000);
        while (!started_.empty()) {
            const std::vector<QString> heard = sink_.take();
            heard_.insert(heard_.end(), heard.begin(), heard.end());
            const auto it = std::find(heard_.begin(), heard_.end(), started_.front().first);
            if (it != heard_.end()) {
                cues.append(QJsonArray{started_.front().first, started_.front().second});
                heard_.erase(it);
                started_.erase(started_.begin());
            } else if (limit.hasExpired()) {
                started_.erase(started_.begin());
            } else {
                QThread::msleep(1);
            }
        }
        const std::vector<QString> heard = sink_.take();
        heard_.insert(heard_.end(), heard.begin(), heard.end());
        for (const QString &name : heard_)
            cues.append(QJsonArray{name, seconds()});
        heard_.clear();
        return cues;
    }

    // Under a window manager, asked of it: whether it agrees shows in the state.
    void bringInFront(QWidget *top)
    {
        top->activateWindow();
        if (fence_.active()) {
            fence_.pass(10'000);
            return;
        }
        for (int i = 0; i < 100 && QApplication::activeWindow() != top; ++i)
            settle();
    }

    // The menu of the bar's lit top, or null.
    QMenu *activeTop() const
    {
        const QAction *active = window_->menuBar()->activeAction();
        return active ? active->menu() : nullptr;
    }

    QComboBox *openList() const
    {
        for (QComboBox *combo : window_->findChildren<QComboBox *>())
            if (combo->view()->isVisible())
                return combo;
        return nullptr;
    }

    // The topmost window at a point: an open list, the window in front, the other.
    QWidget *windowAt(QPoint at) const
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        QWidget *front = QApplication::activeWindow() == box_.get() ? static_cast<QWidget *>(box_.get())
                                                                     : window_.get();
        QWidget *back = front == box_.get() ? static_cast<QWidget *>(window_.get()) : box_.get();
        for (QWidget *w : {front, back})
            if (w->isVisible() && onScreen(w).contains(at))
                return w;
        return nullptr;
    }

    void click(QPoint at)
    {
        QWidget *top = windowAt(at);
        if (!top)
            return;
        if (!QApplication::activePopupWidget() && QApplication::activeWindow() != top)
            bringInFront(top);
        const QPoint local = top->mapFromGlobal(at);
        QTest::mouseMove(top->windowHandle(), local);
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, local);
    }

    void hover(QPoint at)
    {
        if (QWidget *top = windowAt(at))
            QTest::mouseMove(top->windowHandle(), top->mapFromGlobal(at));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget *to = QApplication::activePopupWidget();
        if (!to)
            to = QApplication::activeWindow();
        if (to)
            QTest::keyClick(to->windowHandle(), key, modifiers);
    }

    QJsonObject geometry(QComboBox *open) const
    {
        QJsonObject g, controls;
        for (QWidget *top : {static_cast<QWidget *>(window_.get()), static_cast<QWidget *>(box_.get())}) {
            if (!top->isVisible())
                continue;
            for (QWidget *w : top->findChildren<QWidget *>()) {
                if (w->objectName().isEmpty() || !w->isVisible() || w->window() != top)
                    continue;
                // A press on a pane's scroll bar gives the pane the focus, as one on its text does.
                controls[w->objectName()] = rectOf(w);
            }
        }
        g["controls"] = controls;
        QMenuBar *bar = window_->menuBar();
        QJsonArray tops;
        for (QAction *action : bar->actions())
            tops.append(rectOf(bar, bar->actionGeometry(action)));
        g["tops"] = tops;
        if (const QMenu *menu = activeTop(); menu && menu->isVisible()) {
            QJsonArray entries;
            for (QAction *action : menu->actions())
                entries.append(rectOf(menu, menu->actionGeometry(action)));
            // Named by the menu's place on the bar: a player learns each menu's layout.
            g["entries_" + QString::number(bar->actions().indexOf(bar->activeAction()))] = entries;
        }
        const auto frame = [](const QWidget *top) {
            const QRect r = onScreen(top);
            return QJsonArray{r.x(), r.y(), r.width(), r.height()};
        };
        g["battle"] = frame(window_.get());
        if (box_->isVisible())
            g["about_box"] = frame(box_.get());
        if (open) {
            QAbstractItemView *list = open->view();
            g["list"] = rectOf(list->window());
            QJsonArray items;
            for (int i = 0; i < open->count(); ++i)
                items.append(rectOf(list->viewport(), list->visualRect(list->model()->index(i, 0))));
            g["items_" + open->objectName()] = items;
            // The list's current item, which has no look of its own while none is lit.
            g["current"] = list->currentIndex().row();
        }
        return g;
    }

    std::unique_ptr<Tindex> window_;
    std::unique_ptr<TAboutBox> box_;
    SinkListener sink_; // listening before any window makes a stream
    WindowManagerFence fence_;
    QElapsedTimer clock_;
    std::vector<std::pair<QString, double>> started_;
    std::vector<QString> heard_; // sounds at the sink not yet matched with a start
    bool connected_ = false;
    bool ended_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    app.setQuitOnLastWindowClosed(false);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    applyGameLook(app);
    Driver driver;
    const auto answer = [](const QJsonObject &state) {
        std::cout << QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    };
    if (!driver.connected()) {
        answer({{"error", "the sound server never took the cues' streams"}});
        return 1;
    }
    answer(driver.state());
    for (std::string line; !driver.ended() && std::getline(std::cin, line);) {
        const QString wrong = driver.act(line);
        answer(wrong.isEmpty() ? driver.state() : QJsonObject{{"error", wrong}});
    }
    return 0;
}
