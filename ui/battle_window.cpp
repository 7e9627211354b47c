// SPDX-License-Identifier: MIT
#include "battle_window.h"

#include "commands.h"
#include "cue_player.h"
#include "form_handler_names.h"
#include "handlers.h"
#include "label_fit.h"
#include "screen_reader.h"
#include "window_placement.h"
#include "zone_item_delegate.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTimer>

#include <stdexcept>

namespace {

// Ties the form's widgets to the duel engine. The constructor binds clicks to slots and fills
// arrays indexed by the engine's enums. A strike or a new game then hands the window itself to
// duel_, which reaches the widgets and cues through the BattleView overrides. Those overrides
// index the arrays without checking, so the constructor has to fill them first. Sound output is
// made ready apart from this, after the first paint.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The class has to match as well as the name: a widget of another class under that name counts as
// missing. Throwing here keeps null pointers out of the arrays.
template <typename Control>
Control *control(const QWidget *form, std::string_view name)
{
    auto *found = form->findChild<Control *>(fromUtf8(name));
    if (!found)
        throw std::logic_error("the battle window has no control " + std::string(name));
    return found;
}

// The window's own commands; the engine has the duel's.
constexpr form::Handler<Tindex> ownHandlers[] = {{"N2Click", &Tindex::N2Click}, {"N4Click", &Tindex::N4Click}};
static_assert(form::bindsEvery(form::handlers::index, duel::commands, ownHandlers),
              "a handler the battle window's form names is neither an engine command nor the window's own");

} // namespace

Tindex::Tindex(QWidget *parent) : QMainWindow(parent)
{
    ui.setupUi(this);
    bindHandlers(this, form::index,
                 [this](std::string_view name) { return duel::handler_of(name, duel_, *this, ownHandlers); });
    sizeLabelsToText(this);
    for (QComboBox *selector : {ui.udar, ui.zahist}) {
        const form::Control &items = controlOf(form::index, selector->objectName().toStdString());
        selector->setItemDelegate(new ZoneItemDelegate(items.item_height, items.item_indent, selector));
    }
    // The engine's controls are looked up once, so a form without one fails here.
    for (const duel::Field each : duel::all_fields)
        fields_[static_cast<std::size_t>(each)] = control<QLineEdit>(this, duel::control_name(each));
    for (const duel::Selector each : duel::all_selectors)
        selectors_[static_cast<std::size_t>(each)] = control<QComboBox>(this, duel::control_name(each));
    new WorkAreaPlacement(this, [this] { return fittedClientHeight(); });
    announcer_ = new Announcer(this);
    // A zone chosen by keys on the closed list moves no focus, so nothing else
    // tells a screen reader of it. In the open list the item has the focus, and
    // the list closing gives it back to the selector, which says its zone.
    for (QComboBox *selector : selectors_) {
        selector->view()->window()->installEventFilter(this);
        connect(selector, &QComboBox::currentIndexChanged, this, [this, selector] {
            if (!selector->view()->isVisible() && !listJustClosed_)
                announcer_->announce(selector->currentText());
        });
    }

    for (const duel::SoundCue each : duel::all_cues) {
        auto *player = new CuePlayer(fromUtf8(duel::cue_name(each)), this);
        cues_[static_cast<std::size_t>(each)] = player;
        player->open(fromUtf8(duel::cue_file(each)));
    }
    firstTabStop(this, form::index)->setFocus();
}

Tindex::~Tindex() = default;

CuePlayer *Tindex::cue(duel::SoundCue which) const
{
    return cues_[static_cast<std::size_t>(which)];
}

int Tindex::fittedClientHeight() const
{
    int bottom = 0;
    // isHidden() rather than !isVisible(), because before the window is shown no child counts as
    // visible. QRect::bottom() is the last row inside: a control at y 10, 20 high, gives 29, so 1
    // is added to make 30. With no controls the result is 0.
    for (const QWidget *control : ui.client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isHidden())
            bottom = std::max(bottom, control->geometry().bottom() + 1);
    }
    return bottom;
}

bool Tindex::eventFilter(QObject *watched, QEvent *event)
{
    // The list hides before its choice becomes the selector's, in one go.
    if (event->type() == QEvent::Hide) {
        listJustClosed_ = true;
        QTimer::singleShot(0, this, [this] { listJustClosed_ = false; });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tindex::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (outputsPrepared_)
        return;
    // Set before the timer fires, so a second paint in between does not schedule the work again.
    outputsPrepared_ = true;
    // Connecting to the sound server takes a while: do it once the first frame
    // is on the screen, not before.
    QTimer::singleShot(0, this, [this] {
        for (CuePlayer *cue : cues_)
            cue->prepareOutput();
    });
}

std::string Tindex::selector_text(duel::Selector selector) const
{
    return selectors_[static_cast<std::size_t>(selector)]->currentText().toStdString();
}

std::string Tindex::field_text(duel::Field field) const
{
    return fields_[static_cast<std::size_t>(field)]->text().toStdString();
}

void Tindex::set_field_text(duel::Field field, std::string_view text)
{
    QLineEdit *edit = fields_[static_cast<std::size_t>(field)];
    const QString value = fromUtf8(text);
    // Every press rewrites "100" and often a repeated line: skip what would not change.
    if (edit->text() == value)
        return;
    // Replacing the text moves the cursor to the end, so the view would follow it to the tail of a
    // long line.
    edit->setText(value);
    edit->setCursorPosition(0); // long log lines show their beginning
}

void Tindex::play(duel::SoundCue which)
{
    cue(which)->play();
}

void Tindex::announce(std::string_view text)
{
    announcer_->announce(fromUtf8(text));
}

void Tindex::N2Click()
{
    close();
}

void Tindex::N4Click()
{
    // Null until setAboutBox is called; the command then does nothing.
    if (!aboutBox_)
        return;
    aboutBox_->show();
    // For a box already open behind other windows show() changes nothing, so it is raised and
    // activated too.
    aboutBox_->raise();
    aboutBox_->activateWindow();
}
