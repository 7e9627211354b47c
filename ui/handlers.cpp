// SPDX-License-Identifier: MIT
#include "handlers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaMethod>
#include <QWidget>

#include "front_end_rules.h"

#include <exception>
#include <stdexcept>

namespace {

QMetaMethod handlerNamed(QObject *receiver, const QObject *control, const QString &name)
{
    const QByteArray signature = name.toLatin1() + "()";
    const int index = receiver->metaObject()->indexOfSlot(signature.constData());
    if (index < 0)
        throw std::logic_error(QStringLiteral("%1 names the handler %2, which %3 does not have")
                                   .arg(control->objectName(), name,
                                        QString::fromLatin1(receiver->metaObject()->className()))
                                   .toStdString());
    return receiver->metaObject()->method(index);
}

void runHandler(QObject *receiver, const QMetaMethod &handler, QWidget *form)
{
    try {
        handler.invoke(receiver, Qt::DirectConnection);
    } catch (const std::exception &error) {
        showError(form, QString::fromUtf8(error.what()));
    }
}

template <typename Control, typename Signal>
void bindEach(QWidget *form, QObject *receiver, Signal signal)
{
    for (Control *control : form->findChildren<Control *>()) {
        const QString name = control->property("onClick").toString();
        if (name.isEmpty())
            continue;
        const QMetaMethod handler = handlerNamed(receiver, control, name);
        QObject::connect(control, signal, receiver, [=] { runHandler(receiver, handler, form); });
    }
}

} // namespace

void bindHandlers(QWidget *form, QObject *receiver)
{
    bindEach<QAbstractButton>(form, receiver, &QAbstractButton::clicked);
    bindEach<QAction>(form, receiver, &QAction::triggered);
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
