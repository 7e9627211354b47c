// SPDX-License-Identifier: MIT
// Binds controls to handlers by name, as the window descriptions say, and reports
// an error raised in a handler the way the desktop expects: a message box, then on.
#pragma once

#include "form_handlers.h"
#include "form_table.h"

#include <QString>

#include <functional>
#include <string_view>

class QWidget;

// A control's entry in its form's table: what the forms' compiler made of it.
const form::Control &controlOf(const form::Form &table, std::string_view name);

// Every button and menu command the form's table gives a handler calls it
// when clicked, and a pane button calls `showPane` with its pane's name;
// `handlerOf` gives the handler for a name, or none, which is an error, as is
// a control the window does not have.
void bindHandlers(QWidget *window, const form::Form &table,
                  const std::function<std::function<void()>(std::string_view)> &handlerOf,
                  const std::function<void(const char *pane)> &showPane = {});

// The program file's name without folder and extension, every letter after the
// first in lower case: the caption of the program's message boxes.
QString applicationTitle();

// A modal error box with the error's sentence.
void showError(QWidget *parent, const QString &text);

// The control the form's tab order starts at, where a window's focus starts.
QWidget *firstTabStop(QWidget *window, const form::Form &table);
