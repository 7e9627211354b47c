// SPDX-License-Identifier: MIT
// What the window tests do as a user would, without waiting on the clock.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

// Turns the event loop, without sleeping, until `done` holds or the time is up.
template <typename Condition> bool settle(Condition done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Opens the selector with a click and clicks the item, as a hand does.
inline bool chooseByMouse(QComboBox *selector, int index)
{
    QTest::mouseClick(selector, Qt::LeftButton);
    QAbstractItemView *list = selector->view();
    if (!settle([list] { return list->isVisible(); }))
        return false;
    const QPoint item = list->visualRect(list->model()->index(index, 0)).center();
    // A list opened by a click ignores a release for a double-click interval,
    // unless the pointer has moved away first, as a hand does on its way to the item.
    QWidget *popup = list->window();
    const QPoint inPopup = list->viewport()->mapTo(popup, item);
    QTest::mouseMove(popup->windowHandle(), QPoint(popup->width() - 1, popup->height() - 1));
    QTest::mouseMove(popup->windowHandle(), inPopup);
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, inPopup);
    return settle([list] { return !list->isVisible(); });
}
