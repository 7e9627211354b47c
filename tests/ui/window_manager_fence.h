// SPDX-License-Identifier: MIT
// Waits until an X11 window manager has dealt with everything asked of it so
// far: a frame-extents request for a window of the fence's own, which the
// manager answers after the maps, unmaps and activations queued before it.
// Whatever focus it gave on the way reaches Qt ahead of that answer.
// Off X11 (offscreen) there is no manager and the fence is open.
#pragma once

#include <QAbstractNativeEventFilter>

class WindowManagerFence : public QAbstractNativeEventFilter {
public:
    WindowManagerFence();
    ~WindowManagerFence() override;
    WindowManagerFence(const WindowManagerFence &) = delete;
    WindowManagerFence &operator=(const WindowManagerFence &) = delete;

    // Whether a window manager is there to wait for.
    bool active() const { return window_ != 0; }
    // Turns the event loop until the manager answers, or the limit passes.
    bool pass(int limitMs);

protected:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    unsigned int window_ = 0;
    unsigned int request_ = 0, extents_ = 0; // atoms
    unsigned long answers_ = 0;
};
