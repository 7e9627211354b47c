// SPDX-License-Identifier: MIT
// Every caption of both windows fits its control in the font the machine has;
// run at several scale factors, where font metrics round differently.
#include "about_box.h"
#include "battle_window.h"
#include "startup.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

// Builds both windows once, shows them, and then measures their real geometry, so the results
// depend on the font and style in force. Each check runs once per window: its data function adds a
// row with the window's name, and the test turns that name back into the widget. The checks only
// read the shared windows, and the first misfit ends the row.
class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void labelsDoNotOverlapOtherControls_data();
    void labelsDoNotOverlapOtherControls();

private:
    void addWindowRows();
    QWidget *window(const QByteArray &name) const;

    std::unique_ptr<Tindex> index;
    std::unique_ptr<TAboutBox> aboutBox;
};

void TextFitTest::initTestCase()
{
    // The look goes on before either window is built, so both are laid out with it.
    applyGameLook(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    index = std::make_unique<Tindex>();
    aboutBox = std::make_unique<TAboutBox>();
    index->show();
    aboutBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(aboutBox.get()));
}

void TextFitTest::cleanupTestCase()
{
    aboutBox.reset();
    index.reset();
}

void TextFitTest::addWindowRows()
{
    // The column's name and type must match the QFETCH in both tests.
    QTest::addColumn<QByteArray>("window");
    QTest::newRow("battle window") << QByteArray("index");
    QTest::newRow("About box") << QByteArray("AboutBox");
}

QWidget *TextFitTest::window(const QByteArray &name) const
{
    // The cast gives both branches a common type; any name but "index" yields the About box.
    return name == "index" ? static_cast<QWidget *>(index.get()) : aboutBox.get();
}

void TextFitTest::captionsFitTheirControls_data()
{
    addWindowRows();
}

void TextFitTest::captionsFitTheirControls()
{
    QFETCH(QByteArray, window);
    // QFETCH declares a local called window that hides the method, hence this->.
    for (QLabel *label : this->window(window)->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        // The contents rectangle leaves out the frame. A caption advancing 80 px passes at 80 px
        // of room and fails at 79.
        QVERIFY2(label->contentsRect().width() >= needed,
                 qPrintable(QStringLiteral("%1: %2 px for a text of %3 px")
                                .arg(label->objectName()).arg(label->contentsRect().width()).arg(needed)));
        QVERIFY2(label->height() >= label->fontMetrics().height(), qPrintable(label->objectName()));
    }
    for (QPushButton *button : this->window(window)->findChildren<QPushButton *>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style says what room its border and margins leave for the caption.
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(room.width() >= needed,
                 qPrintable(QStringLiteral("%1: %2 px for a text of %3 px")
                                .arg(button->objectName()).arg(room.width()).arg(needed)));
    }
}

void TextFitTest::labelsDoNotOverlapOtherControls_data()
{
    addWindowRows();
}

void TextFitTest::labelsDoNotOverlapOtherControls()
{
    QFETCH(QByteArray, window);
    for (QLabel *label : this->window(window)->findChildren<QLabel *>()) {
        const QRect area = label->geometry();
        // Siblings share the parent's coordinates, so their geometries compare directly.
        for (QWidget *other : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Touching edges pass: a label at x 0, 50 px wide, covers 0 to 49, clear of a
            // neighbour at 50.
            if (other != label && !other->isHidden() && !other->isWindow())
                QVERIFY2(!area.intersects(other->geometry()),
                         qPrintable(label->objectName() + QStringLiteral(" overlaps ") + other->objectName()));
        }
        QVERIFY2(label->parentWidget()->rect().contains(area), qPrintable(label->objectName()));
    }
}

QTEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
