// SPDX-License-Identifier: MIT
#include "battle_window.h"

#include "handlers.h"
#include "sound_cue.h"
#include "zone_item_delegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#ifdef ZOVRYN_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

#include <optional>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The four cues in the order of duel::SoundCue, with the files as the game names them.
struct CueFile {
    const char *control;
    const char *file;
};
constexpr std::array<CueFile, 4> cueFiles = {{
    {"Media1", "sounds\\new_game.WAV"},
    {"Media2", "sounds\\Lose.wav"},
    {"Media3", "sounds\\win_game.WAV"},
    {"media4", "sounds\\error.WAV"},
}};

#ifdef ZOVRYN_HAVE_XCB
// The window manager's frame in device pixels, as it announces it. Qt rounds the
// frame to whole logical pixels, which at a scale of 2 makes a one-pixel border two.
std::optional<QMarginsF> x11FrameExtents(const QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle())
        return std::nullopt;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const char name[] = "_NET_FRAME_EXTENTS";
    const auto atomCookie = xcb_intern_atom(connection, 1, sizeof name - 1, name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()),
                                         atom->atom, XCB_ATOM_CARDINAL, 0, 4);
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

// The frame the window manager draws around the window, in logical pixels.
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

Tindex::Tindex(QWidget *parent) : QMainWindow(parent)
{
    ui.setupUi(this);
    bindHandlers(this, this);
    sizeLabelsToText();
    for (QComboBox *selector : {ui.udar, ui.zahist})
        selector->setItemDelegate(new ZoneItemDelegate(selector));
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        fields_.emplace(edit->objectName().toStdString(), edit);

    for (std::size_t i = 0; i < cueFiles.size(); ++i) {
        cues_[i] = new SoundCue(QString::fromLatin1(cueFiles[i].control), this);
        cues_[i]->open(QString::fromLatin1(cueFiles[i].file));
    }
    ui.Health_user_text->setFocus();
}

Tindex::~Tindex() = default;

SoundCue *Tindex::cue(duel::SoundCue which) const
{
    return cues_[static_cast<std::size_t>(which)];
}

// Labels take the width of their text, as they did in the design's font, so no
// caption is clipped whatever font the machine substitutes.
void Tindex::sizeLabelsToText()
{
    for (QLabel *label : findChildren<QLabel *>()) {
        const QRect design = label->geometry();
        label->setGeometry(design.x(), design.y(), label->sizeHint().width(), design.height());
    }
}

int Tindex::fittedClientHeight() const
{
    int bottom = 0;
    for (const QWidget *control : ui.client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isHidden())
            bottom = std::max(bottom, control->geometry().bottom() + 1);
    }
    return bottom;
}

void Tindex::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    fitToWorkArea();
}

void Tindex::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (outputsPrepared_)
        return;
    outputsPrepared_ = true;
    // Connecting to the sound server takes a while: do it once the first frame
    // is on the screen, not before.
    QTimer::singleShot(0, this, [this] {
        for (SoundCue *cue : cues_)
            cue->prepareOutput();
    });
}

void Tindex::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    scheduleFit();
}

void Tindex::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    scheduleFit();
}

void Tindex::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        scheduleFit();
}

void Tindex::scheduleFit()
{
    if (fitPending_)
        return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        fitToWorkArea();
    });
}

// The window lies across the top of the work area, as wide as it and only as
// tall as its controls reach; maximizing or restoring brings it back there.
void Tindex::fitToWorkArea()
{
    if (!isVisible() || isMinimized())
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        return; // the state change comes back here
    }
    const QRect area = screen()->availableGeometry();
    const QMarginsF frame = frameMargins(this);
    const int width = qRound(area.width() - frame.left() - frame.right());
    // A native menu bar outside the window (as on macOS) takes no height.
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->heightForWidth(width);
    const QSize fitted(width, std::max(menuHeight, 0) + fittedClientHeight());
    if (size() != fitted)
        setFixedSize(fitted);
    // move() places the frame, not the client area.
    if (frameGeometry().topLeft() != area.topLeft())
        move(area.topLeft());
}

QLineEdit *Tindex::field(std::string_view name) const
{
    const auto found = fields_.find(name);
    if (found == fields_.end())
        throw std::logic_error("the battle window has no field " + std::string(name));
    return found->second;
}

std::string Tindex::selector_text(std::string_view selector) const
{
    const QComboBox *box = selector == duel::controls::udar ? ui.udar : ui.zahist;
    return box->currentText().toStdString();
}

std::string Tindex::field_text(std::string_view name) const
{
    return field(name)->text().toStdString();
}

void Tindex::set_field_text(std::string_view name, std::string_view text)
{
    QLineEdit *edit = field(name);
    const QString value = fromUtf8(text);
    // Every press rewrites "100" and often a repeated line: skip what would not change.
    if (edit->text() == value)
        return;
    edit->setText(value);
    edit->setCursorPosition(0); // long log lines show their beginning
}

void Tindex::play(duel::SoundCue which)
{
    cue(which)->play();
}

void Tindex::N2Click()
{
    close();
}

void Tindex::OkClick()
{
    duel_.exchange_blows(*this);
}

void Tindex::new_gameClick()
{
    duel_.new_game(*this);
}

void Tindex::N4Click()
{
    if (!aboutBox_)
        return;
    aboutBox_->show();
    aboutBox_->raise();
    aboutBox_->activateWindow();
}
