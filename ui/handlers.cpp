// SPDX-License-Identifier: MIT
#include "handlers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "front_end_rules.h"

#include <exception>
#include <stdexcept>

namespace {

using HandlerOf = std::function<std::function<void()>(const QString &)>;

void runHandler(const std::function<void()> &handler, QWidget *form)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showError(form, QString::fromUtf8(error.what()));
    }
}

template <typename Control, typename Signal>
void bindEach(QWidget *form, const HandlerOf &handlerOf, Signal signal)
{
    for (Control *control : form->findChildren<Control *>()) {
        const QString name = control->property("onClick").toString();
        if (name.isEmpty())
            continue;
        const std::function<void()> handler = handlerOf(name);
        if (!handler)
            throw std::logic_error(QStringLiteral("%1 names the handler %2, which %3 does not have")
                                       .arg(control->objectName(), name, form->objectName())
                                       .toStdString());
        QObject::connect(control, signal, form, [=] { runHandler(handler, form); });
    }
}

} // namespace

void bindHandlers(QWidget *form, const HandlerOf &handlerOf)
{
    bindEach<QAbstractButton>(form, handlerOf, &QAbstractButton::clicked);
    bindEach<QAction>(form, handlerOf, &QAction::triggered);
}

QString applicationTitle()
{
    const auto lower = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
    };
    return QString::fromStdString(duel::program_title(QCoreApplication::applicationFilePath().toStdString(), lower));
}

void showError(QWidget *parent, const QString &text)
{
    const QString sentence = QString::fromStdString(duel::error_sentence(text.toStdString()));
    QMessageBox box(QMessageBox::Critical, applicationTitle(), sentence, QMessageBox::Ok, parent);
    box.exec();
}

QWidget *firstTabStop(QWidget *form)
{
    QWidget *first = form->findChild<QWidget *>(form->property("firstTabStop").toString());
    if (!first)
        throw std::logic_error(form->objectName().toStdString() + " names no first tab stop it has");
    return first;
}
