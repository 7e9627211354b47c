// SPDX-License-Identifier: MIT
// Binds controls to handlers by name, as the window descriptions say, and reports
// an error raised in a handler the way the desktop expects: a message box, then on.
#pragma once

#include <QString>

class QObject;
class QWidget;

// Every button and action under `form` whose "onClick" property names a slot of
// `receiver` calls that slot when clicked. A name without a slot is an error.
void bindHandlers(QWidget *form, QObject *receiver);

// The program file's name without folder and extension, every letter after the
// first in lower case: the caption of the program's message boxes.
QString applicationTitle();

// A modal error box with the error's sentence.
void showError(QWidget *parent, const QString &text);

// The control the form's tab order starts at, where a window's focus starts.
QWidget *firstTabStop(QWidget *form);
