// SPDX-License-Identifier: MIT
// For the benchmark builds only: prints "first-paint MS" on standard output once
// the first frame of a window has been painted, in milliseconds since the
// moment the probe gave in BENCH_T0_MS, to cross-check what it saw from outside.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class FirstPaintStamp : public QObject {
public:
    explicit FirstPaintStamp(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->isWindow()) {
            qApp->removeEventFilter(this);
            // The backing store is flushed after the paint pass this event starts.
            QTimer::singleShot(0, this, [] {
                timespec t{};
                clock_gettime(CLOCK_MONOTONIC, &t);
                const char *t0 = std::getenv("BENCH_T0_MS");
                const double ms = double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6 - (t0 ? std::atof(t0) : 0.0);
                std::printf("first-paint %.3f\n", ms);
                std::fflush(stdout);
                // For profiling start-up alone.
                if (std::getenv("BENCH_QUIT_AFTER_PAINT"))
                    QCoreApplication::quit();
            });
        }
        return false;
    }
};
