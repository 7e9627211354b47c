// SPDX-License-Identifier: MIT
#include "about_box.h"

#include "form_handler_names.h"
#include "handlers.h"
#include "label_fit.h"
#include "screen_reader.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>

#include <span>

namespace {

constexpr form::Handler<TAboutBox> ownHandlers[] = {{"OKButtonClick", &TAboutBox::OKButtonClick}};
static_assert(form::bindsEvery(form::handlers::AboutBox, ownHandlers),
              "a handler the About box's form names is not the box's own, nor a pane button's");

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    ui.setupUi(this);
    bindHandlers(
        this, form::AboutBox, [this](std::string_view name) { return form::handlerNamed(this, ownHandlers, name); },
        [this](const char *pane) { showPane(QString::fromLatin1(pane)); });
    ui.Version->setText(QStringLiteral(ZOVRYN_VERSION));
    setFixedSize(size());
    // Closing the battle window ends the game even while this box is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The panes are the ones the buttons show, as the form names them.
    for (const form::Control &each : std::span(form::AboutBox.controls, form::AboutBox.control_count)) {
        if (each.shows_pane)
            panes_.append(findChild<QPlainTextEdit *>(QString::fromLatin1(each.shows_pane)));
    }
    for (QWidget *pane : panes_)
        pane->installEventFilter(this);
    announcer_ = new Announcer(this);
    firstTabStop(this, form::AboutBox)->setFocus();
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // Centred the first time; later it comes back wherever it was left.
    if (!shownBefore_) {
        shownBefore_ = true;
        // Measured when first needed: the box's own fonts load only then.
        sizeLabelsToText(this);
        const QRect area = (parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
        move(area.center() - rect().center());
    }
    QDialog::showEvent(event);
    // Reopened, the box gives the focus back to the control that had it; Qt
    // loses it when another window was activated in between.
    if (lastFocus_)
        lastFocus_->setFocus(Qt::OtherFocusReason);
}

void TAboutBox::hideEvent(QHideEvent *event)
{
    if (QWidget *focus = focusWidget())
        lastFocus_ = focus;
    QDialog::hideEvent(event);
}

// A text pane keeps Enter to itself, as a multi-line box does, so it does not
// press the default button.
bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The box is a plain window with a default button and no cancel button, so
// Escape closes nothing here, where a dialog's own handling would close it.
void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A pane button shows the pane its form names and hides the others.
void TAboutBox::showPane(const QString &shown)
{
    for (QPlainTextEdit *pane : panes_) {
        pane->setVisible(pane->objectName() == shown);
        // The focus stays on the button: the pane is read out where it shows.
        if (pane->objectName() == shown)
            announcer_->announce(pane->toPlainText());
    }
}

void TAboutBox::OKButtonClick()
{
    close();
}
