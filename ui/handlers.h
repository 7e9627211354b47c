// SPDX-License-Identifier: MIT
// Binds controls to handlers by name, as the window descriptions say, and reports
// an error raised in a handler the way the desktop expects: a message box, then on.
#pragma once

#include "form_handlers.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string_view>

class QWidget;

// Every button and action under `form` whose "onClick" property names a
// handler calls it when clicked; `handlerOf` gives the handler for a name, or
// none, which is an error.
void bindHandlers(QWidget *form, const std::function<std::function<void()>(const QString &)> &handlerOf);

// A window's handlers from its table, which its build checks against the
// names its form may give (form::bindsExactly).
template <typename Window, std::size_t count>
void bindHandlers(Window *window, const form::HandlerTable<Window> (&table)[count])
{
    bindHandlers(window, [window, &table](const QString &name) -> std::function<void()> {
        const QByteArray latin = name.toLatin1();
        if (const auto member = form::memberNamed(table, std::string_view(latin.constData(), latin.size())))
            return [window, member] { (window->*member)(); };
        return {};
    });
}

// The program file's name without folder and extension, every letter after the
// first in lower case: the caption of the program's message boxes.
QString applicationTitle();

// A modal error box with the error's sentence.
void showError(QWidget *parent, const QString &text);

// The control the form's tab order starts at, where a window's focus starts.
QWidget *firstTabStop(QWidget *form);
