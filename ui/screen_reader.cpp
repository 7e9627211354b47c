// SPDX-License-Identifier: MIT
#include "screen_reader.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Qt 6.4's own interface for a line edit reports every text attribute run as
// empty (start and end at the offset asked), and a screen reader that reads a
// line by its runs then stops one character short of its end. This one is the
// same but for runs: the whole text is one.
class FieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit FieldAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    QRect characterRect(int offset) const override
    {
        // Where the character stands while the line shows its beginning, as
        // the game's fields do; good enough for a reader's mouse review.
        const QString shown = edit()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics = edit()->fontMetrics();
        const QRect inside = edit()->contentsRect().marginsRemoved(edit()->textMargins());
        const int left = inside.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, inside.center().y() - metrics.height() / 2,
                          metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        edit()->setCursorPosition(end);
        edit()->setCursorPosition(start);
    }
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
};

class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<Announcer *>(widget())->text() : QString();
    }
};

QAccessibleInterface *gameInterface(const QString &, QObject *object)
{
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new AnnouncerAccessible(announcer);
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return new FieldAccessible(edit);
    return nullptr;
}

// Qt tells a screen reader of the focus only after the widget has taken it, and
// a field takes it by selecting its text, which it tells first: the reader
// hears the selection of a field it has not been told of, and an empty field,
// which tells only its caret, is adopted in silence. So a field comes into
// focus as it would by a click, and selects its text once the focus is told.
class SelectAfterFocus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || event->type() != QEvent::FocusIn || !QAccessible::isActive())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(edit, &plain);
        QMetaObject::invokeMethod(edit, [edit] {
            if (edit->hasFocus() && !edit->hasSelectedText())
                edit->selectAll();
        }, Qt::QueuedConnection);
        return true;
    }
};

} // namespace

void installScreenReaderSupport()
{
    QAccessible::installFactory(gameInterface);
    qApp->installEventFilter(new SelectAfterFocus(qApp));
}

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    // Never shown: a screen reader listing a window's texts passes it by.
    setVisible(false);
}

void Announcer::announce(const QString &text)
{
    text_ = text;
    if (!QAccessible::isActive())
        return;
    // A screen reader keeps the names it has seen, so the new one is told
    // first; then it presents the notification as it comes to be shown.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
