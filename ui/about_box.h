// SPDX-License-Identifier: MIT
// The About box `AboutBox`: the program's name and version and four text panes
// that share one place, switched by four buttons. Hidden, never destroyed, when closed.
#pragma once

#include "ui_about_box.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class Announcer;
class QPlainTextEdit;

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    // The box's one handler of its own: its pane buttons show the panes their form names.
    void OKButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPane(const QString &shown);

    Ui::TAboutBox ui;
    bool shownBefore_ = false;
    QPointer<QWidget> lastFocus_; // a control of this box
    QList<QPlainTextEdit *> panes_; // owned by the box
    Announcer *announcer_ = nullptr;
};
