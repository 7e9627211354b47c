// SPDX-License-Identifier: MIT
// What the game gives a screen reader beyond Qt's own accessibility: read-only
// fields whose text comes back whole, and polite announcements that leave the
// focus where it is.
#pragma once

#include <QWidget>

// Installs the interfaces for the whole program; call once, before the first
// window is shown.
void installScreenReaderSupport();

// A line of speech that takes no focus and shows nothing: a notification,
// the role Qt's bridge gives a screen reader without the focus.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    // Each call is heard once, even when it says what the last one said.
    void announce(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};
