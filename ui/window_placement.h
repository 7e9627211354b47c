// SPDX-License-Identifier: MIT
// Keeps a main window across the top of its screen's work area: as wide as the
// work area and only as tall as its controls reach, whatever maximize or
// restore asks. An X11 window manager would make a maximized window full height.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

class QMainWindow;

class WorkAreaPlacement : public QObject, public QAbstractNativeEventFilter {
public:
    // `clientHeight` gives the height the client area needs below the menu bar.
    // The placement is a child of the window and watches it.
    WorkAreaPlacement(QMainWindow *window, std::function<int()> clientHeight);
    ~WorkAreaPlacement() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // An X11 window manager announces its frame when it likes, maybe after its
    // last move or resize of the window, and answers a move after the last fit
    // has looked: the window is fitted again then.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void schedule();
    void fit();

    QMainWindow *window_;
    std::function<int()> clientHeight_;
    bool pending_ = false;
    unsigned int frameExtentsAtom_ = 0; // X11's _NET_FRAME_EXTENTS, once looked up
};
