// SPDX-License-Identifier: MIT
// Keeps a main window across the top of its screen's work area: as wide as the
// work area and only as tall as its controls reach, whatever maximize or
// restore asks. An X11 window manager would make a maximized window full height.
#pragma once

#include <QObject>

#include <functional>

class QMainWindow;

class WorkAreaPlacement : public QObject {
public:
    // `clientHeight` gives the height the client area needs below the menu bar.
    // The placement is a child of the window and watches it.
    WorkAreaPlacement(QMainWindow *window, std::function<int()> clientHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void fit();

    QMainWindow *window_;
    std::function<int()> clientHeight_;
    bool pending_ = false;
    int extentRetries_ = 0;
    static constexpr int maxExtentRetries = 40;
    static constexpr int extentRetryMilliseconds = 50;
};
