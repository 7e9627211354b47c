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
    // The output devices are connected only once the window is up, so they do not
    // hold up its first frame.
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
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int left = client.x() - frame.x();
    const int top = client.y() - frame.y();
    const int right = frame.right() - client.right();
    const int width = area.width() - left - right;
    // A native menu bar outside the window (as on macOS) takes no height.
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->heightForWidth(width);
    const QRect fitted(area.x() + left, area.y() + top, width,
                       std::max(menuHeight, 0) + fittedClientHeight());
    if (geometry() != fitted) {
        setFixedSize(fitted.size());
        setGeometry(fitted);
    }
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
    edit->setText(fromUtf8(text));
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
