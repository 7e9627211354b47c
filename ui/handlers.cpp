// SPDX-License-Identifier: MIT
#include "handlers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "front_end_rules.h"

#include <exception>
#include <span>
#include <stdexcept>
#include <string>

namespace {

using HandlerOf = std::function<std::function<void()>(std::string_view)>;

// Qt does not support exceptions leaving a slot, so whatever derives from std::exception ends here
// as a message box; a thrown object of another type still passes through.
void runHandler(const std::function<void()> &handler, QWidget *window)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showError(window, QString::fromUtf8(error.what()));
    }
}

// Both checks run while binding, so a mismatch between table and window throws before a click can
// reach an empty handler.
template <typename Control, typename Signal>
void bindOne(QWidget *window, const char *name, const char *onClick, std::function<void()> handler, Signal signal)
{
    Control *control = window->findChild<Control *>(QString::fromLatin1(name));
    if (!control)
        throw std::logic_error(window->objectName().toStdString() + " has no control " + name + " its form names");
    if (!handler)
        throw std::logic_error(std::string(name) + " names the handler " + onClick + ", which "
                               + window->objectName().toStdString() + " does not have");
    // The lambda copies `handler`, which is gone once this call returns; `window` as context
    // object drops the connection when the window is destroyed.
    QObject::connect(control, signal, window, [=] { runHandler(handler, window); });
}

} // namespace

// The reference points into the table's own array, so it is valid only as long as that array.
const form::Control &controlOf(const form::Form &table, std::string_view name)
{
    for (const form::Control &each : std::span(table.controls, table.control_count)) {
        if (name == each.name)
            return each;
    }
    throw std::logic_error(std::string(table.name) + "'s form has no control " + std::string(name));
}

void bindHandlers(QWidget *window, const form::Form &table, const HandlerOf &handlerOf,
                  const std::function<void(const char *pane)> &showPane)
{
    for (const form::Control &each : std::span(table.controls, table.control_count)) {
        if (!each.on_click)
            continue;
        // Stays empty for a pane button when the caller gave no `showPane`; bindOne then throws,
        // naming its `on_click`.
        std::function<void()> handler;
        if (!each.shows_pane)
            handler = handlerOf(each.on_click);
        else if (showPane)
            handler = [showPane, pane = each.shows_pane] { showPane(pane); };
        bindOne<QAbstractButton>(window, each.name, each.on_click, handler, &QAbstractButton::clicked);
    }
    for (const form::MenuItem &each : std::span(table.menu, table.menu_count)) {
        if (each.on_click)
            bindOne<QAction>(window, each.name, each.on_click, handlerOf(each.on_click), &QAction::triggered);
    }
}

QString applicationTitle()
{
    // Goes through QString so that letters beyond ASCII are lowered too, with UTF-8 in and out.
    const auto lower = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
    };
    return QString::fromStdString(duel::program_title(QCoreApplication::applicationFilePath().toStdString(), lower));
}

void showError(QWidget *parent, const QString &text)
{
    const QString sentence = QString::fromStdString(duel::error_sentence(text.toStdString()));
    // exec() returns only once the box is closed, so a failed handler's click ends after the user
    // has answered.
    QMessageBox box(QMessageBox::Critical, applicationTitle(), sentence, QMessageBox::Ok, parent);
    box.exec();
}

QWidget *firstTabStop(QWidget *window, const form::Form &table)
{
    const form::Control *first = nullptr;
    // Negative tabs are no stops, and the strict comparison keeps the earlier entry on a tie: of
    // tabs -1, 3, 1, 1 the third entry wins.
    for (const form::Control &each : std::span(table.controls, table.control_count)) {
        if (each.tab >= 0 && (!first || each.tab < first->tab))
            first = &each;
    }
    // Null for a table without stops as well as for a missing widget, so one check covers both.
    QWidget *found = first ? window->findChild<QWidget *>(QString::fromLatin1(first->name)) : nullptr;
    if (!found)
        throw std::logic_error(std::string(table.name) + " names no first tab stop its window has");
    return found;
}
