// SPDX-License-Identifier: MIT
#include "about_box.h"

#include "handlers.h"
#include "label_fit.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

namespace {

// The panes name what each build is made of: a line marked "[qt] " is this
// build's, one marked for another front end ("[win32] ", ...) is left out.
QString thisBuildsLines(const QString &text)
{
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype close = line.startsWith(QLatin1Char('[')) ? line.indexOf(QLatin1String("] ")) : -1;
        const QStringView tag = close > 1 ? QStringView(line).mid(1, close - 1) : QStringView();
        const bool marked = !tag.isEmpty() && std::all_of(tag.begin(), tag.end(), [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit();
        });
        if (!marked)
            kept << line;
        else if (tag == QLatin1String("qt"))
            kept << line.mid(close + 2);
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    ui.setupUi(this);
    bindHandlers(this, this);
    ui.Version->setText(QStringLiteral(ZOVRYN_VERSION));
    setFixedSize(size());
    // Closing the battle window ends the game even while this box is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    for (QWidget *pane : {ui.game, ui.help, ui.thanks, ui.avtor})
        pane->installEventFilter(this);
    ui.Button1->setFocus();
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // Centred the first time; later it comes back wherever it was left.
    if (!shownBefore_) {
        shownBefore_ = true;
        // Measured when first needed: the box's own fonts load only then.
        sizeLabelsToText(this);
        // The panes are laid out again only for the build's own lines, after
        // the game's first frame.
        for (QPlainTextEdit *pane : {ui.game, ui.help, ui.thanks, ui.avtor}) {
            const QString text = pane->toPlainText();
            const QString ours = thisBuildsLines(text);
            if (ours != text) // the panes without marked lines keep their layout
                pane->setPlainText(ours);
        }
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

void TAboutBox::showOnly(QWidget *pane)
{
    for (QWidget *each : {ui.avtor, ui.help, ui.thanks, ui.game})
        each->setVisible(each == pane);
}

void TAboutBox::OKButtonClick()
{
    close();
}

void TAboutBox::Button1Click()
{
    showOnly(ui.avtor);
}

void TAboutBox::Button2Click()
{
    showOnly(ui.game);
}

void TAboutBox::Button3Click()
{
    showOnly(ui.help);
}

void TAboutBox::Button5Click()
{
    showOnly(ui.thanks);
}
