// SPDX-License-Identifier: MIT
#include "window_manager_fence.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#ifdef ZOVRYN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Qt's own connection, not a second one: the answer then arrives in the same event queue as Qt's
// focus and map events, and its order among them means something. Null on other platforms.
xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. The atom is created if it does not exist yet; a failed request
// gives XCB_ATOM_NONE. The reply is malloc'd, hence std::free.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

} // namespace

WindowManagerFence::WindowManagerFence()
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    request_ = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    extents_ = atom(c, "_NET_FRAME_EXTENTS");
    // An unmapped window, never shown: the manager only says what frame it would get.
    window_ = xcb_generate_id(c);
    // Without this mask the server would not report the property change that carries the answer.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, rootOf(c), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowManagerFence::~WindowManagerFence()
{
    // Zero when the constructor found no connection, and then no filter was installed either.
    if (!window_)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t *c = connection()) {
        xcb_destroy_window(c, window_);
        xcb_flush(c);
    }
}

// True when the answer came or there is nothing to wait for, false when the limit passed first.
bool WindowManagerFence::pass(int limitMs)
{
    xcb_connection_t *c = connection();
    if (!window_ || !c)
        return true;
    // Whatever Qt has queued for the server goes first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Taken before the request is sent: with 3 answers so far, the loop below runs until the count
    // is no longer 3.
    const unsigned long before = answers_;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = request_;
    // Sent to the root with these two masks, the message reaches the window manager, which is the
    // client that selected redirection there.
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    for (QDeadlineTimer limit(limitMs); answers_ == before;) {
        if (limit.hasExpired())
            return false;
        // This is what delivers the answer: it runs nativeEventFilter, which raises answers_ on
        // this same thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (answers_ == before)
            QThread::msleep(1);
    }
    // The events that came before the answer have been handled; what they posted, too.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

bool WindowManagerFence::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client; masking it off lets 0x9c count as 0x1c, a
    // property notify.
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->window == window_ && change->atom == extents_) {
            ++answers_;
            return true; // not Qt's window
        }
    }
    // Everything else goes on to Qt untouched.
    return false;
}

#else

// Built without XCB, window_ stays 0, so active() is false and pass() returns true at once.
WindowManagerFence::WindowManagerFence() = default;
WindowManagerFence::~WindowManagerFence() = default;
bool WindowManagerFence::pass(int) { return true; }
bool WindowManagerFence::nativeEventFilter(const QByteArray &, void *, qintptr *) { return false; }

#endif
