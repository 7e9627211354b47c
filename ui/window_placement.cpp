// SPDX-License-Identifier: MIT
#include "window_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#ifdef ZOVRYN_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

#include <optional>

namespace {

#ifdef ZOVRYN_HAVE_XCB
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_atom_t frameExtentsAtom(xcb_connection_t *connection) { return atomNamed(connection, "_NET_FRAME_EXTENTS"); }

// Where the frame's top left is on the screen, in device pixels: the client's
// place in the root window less the frame the window manager announces.
std::optional<QPoint> x11FramePosition(const QWidget *window, const QMarginsF &frame)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->windowHandle())
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window->winId()), root, 0, 0);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatioF();
    return QPoint(reply->dst_x - qRound(frame.left() * ratio), reply->dst_y - qRound(frame.top() * ratio));
}

// Asks the window manager to put the frame's top left at a point in device
// pixels: logical pixels cannot say where a one-pixel frame lies at a scale of 1.5.
void x11MoveFrameTo(const QWidget *window, QPoint device)
{
    xcb_connection_t *connection = x11Connection();
    const xcb_atom_t moveResize = atomNamed(connection, "_NET_MOVERESIZE_WINDOW");
    if (moveResize == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = moveResize;
    // North-west gravity (the frame's corner), x and y given, asked by an application.
    message.data.data32[0] = 1u | (1u << 8) | (1u << 9) | (1u << 12);
    message.data.data32[1] = static_cast<std::uint32_t>(device.x());
    message.data.data32[2] = static_cast<std::uint32_t>(device.y());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// The window manager's frame in device pixels, as it announces it. Qt rounds the
// frame to whole logical pixels, which at a scale of 2 makes a one-pixel border two.
std::optional<QMarginsF> x11FrameExtents(const QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->windowHandle())
        return std::nullopt;
    const xcb_atom_t atom = frameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()), atom,
                                         XCB_ATOM_CARDINAL, 0, 4);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto *value = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const qreal ratio = window->devicePixelRatioF();
    // _NET_FRAME_EXTENTS is left, right, top, bottom.
    return QMarginsF(value[0] / ratio, value[2] / ratio, value[1] / ratio, value[3] / ratio);
}
#endif

// The frame the window manager draws around the window, in logical pixels;
// Qt's own reckoning where the window manager has not announced it.
QMarginsF frameMargins(const QWidget *window)
{
#ifdef ZOVRYN_HAVE_XCB
    if (const auto extents = x11FrameExtents(window))
        return *extents;
#endif
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMarginsF(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
}

} // namespace

WorkAreaPlacement::WorkAreaPlacement(QMainWindow *window, std::function<int()> clientHeight)
    : QObject(window), window_(window), clientHeight_(std::move(clientHeight))
{
    window->installEventFilter(this);
#ifdef ZOVRYN_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        frameExtentsAtom_ = frameExtentsAtom(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
#endif
}

WorkAreaPlacement::~WorkAreaPlacement()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool WorkAreaPlacement::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef ZOVRYN_HAVE_XCB
    if (frameExtentsAtom_ != XCB_ATOM_NONE && eventType == "xcb_generic_event_t") {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const bool created = window_->testAttribute(Qt::WA_WState_Created);
        const auto ours = static_cast<xcb_window_t>(created ? window_->winId() : 0);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
            if (created && change->atom == frameExtentsAtom_ && change->window == ours)
                schedule();
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // Where the window manager has really put the window, real or
            // synthetic: Qt sends no Move when a device pixel's change rounds
            // to the same logical place, so a move asked before the last fit
            // and answered after it would otherwise stand.
            const auto *configure = static_cast<const xcb_configure_notify_event_t *>(message);
            if (created && configure->window == ours)
                schedule();
            break;
        }
        default:
            break;
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false; // Qt handles the event as ever
}

bool WorkAreaPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            fit();
            break;
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::WindowStateChange:
            // Fitted once the window system has had its say.
            schedule();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WorkAreaPlacement::schedule()
{
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        fit();
    });
}

void WorkAreaPlacement::fit()
{
    if (!window_->isVisible() || window_->isMinimized())
        return;
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        window_->setWindowState(window_->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        return; // the state change comes back here
    }
    const QRect area = window_->screen()->availableGeometry();
    const QMarginsF frame = frameMargins(window_);
    const int width = qRound(area.width() - frame.left() - frame.right());
    // A native menu bar outside the window (as on macOS) takes no height.
    QMenuBar *menu = window_->menuBar();
    const int menuHeight = menu->isNativeMenuBar() ? 0 : menu->heightForWidth(width);
    const QSize fitted(width, std::max(menuHeight, 0) + clientHeight_());
    if (window_->size() != fitted)
        window_->setFixedSize(fitted);
    // move() places the frame, not the client area.
    if (window_->frameGeometry().topLeft() != area.topLeft()) {
        window_->move(area.topLeft());
        return; // the move comes back here
    }
#ifdef ZOVRYN_HAVE_XCB
    // At a fractional scale, logical pixels round a one-pixel frame away: the
    // frame is put in place in device pixels, where the window manager has it.
    if (const auto extents = x11FrameExtents(window_)) {
        const qreal ratio = window_->devicePixelRatioF();
        const QPoint target(qRound(area.x() * ratio), qRound(area.y() * ratio));
        const auto at = x11FramePosition(window_, *extents);
        if (at && *at != target)
            x11MoveFrameTo(window_, target);
    }
#endif
}
