// SPDX-License-Identifier: MIT
// The About box beside a real battle window, driven through its widgets.
#include "about_box.h"
#include "battle_window.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Drives the box through real key and mouse events and reads the outcome from its widgets. Before
// each test init builds a fresh Tindex and TAboutBox, joins them with setAboutBox and waits until
// the battle window is active; openBox then needs that active window, since it sends F1 to the
// widget in focus. Controls are reached by object name through inBox, and visiblePanes sums up
// which panes can be seen. cleanup destroys both windows, so no pane choice or focus leaks into
// the next test.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void namesTheGameAndItsVersion();
    void opensByF1AndByTheMenuWithoutBlockingTheWindow();
    void firstOpeningShowsAllPanesWithTheAuthorsOnTop();
    void firstOpeningFocusesAutorAndEnterPressesIt();
    void paneButtonsLeaveExactlyOnePane_data();
    void paneButtonsLeaveExactlyOnePane();
    void rulesPaneHoldsTheSevenLines();
    void panesNameOnlyWhatThisBuildIsMadeOf();
    void reopeningKeepsThePaneAndTheFocus();
    void enterInATextPaneDoesNotPressOk();
    void escapeClosesNothing();
    void menuShortcutsWorkWhileTheBoxHasTheFocus();
    void closingTheBattleWindowEndsTheGameWhileTheBoxIsOpen();

private:
    // Ends the whole run when no child has both this name and this type, so callers use the
    // pointer without a null check.
    template <typename T = QWidget> T *inBox(const char *name) const
    {
        T *found = box->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QStringList visiblePanes() const;
    void openBox();

    std::unique_ptr<Tindex> window;
    std::unique_ptr<TAboutBox> box;
};

void AboutBoxTest::initTestCase()
{
    // Runs once, before init makes the first window, because the look is set on the application
    // and not on a window.
    applyGameLook(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void AboutBoxTest::init()
{
    window = std::make_unique<Tindex>();
    box = std::make_unique<TAboutBox>();
    // The window gets a bare pointer; ownership stays with the test, which deletes the box in
    // cleanup.
    window->setAboutBox(box.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void AboutBoxTest::cleanup()
{
    // One test object serves all the tests, so without these resets the windows would live on
    // until the next init. The box goes first, while the window that knows it still exists.
    box.reset();
    window.reset();
}

// Lists the visible panes in this fixed order, which the expected lists must follow. A widget in a
// hidden window is not visible either, so the list is empty until the box is open.
QStringList AboutBoxTest::visiblePanes() const
{
    QStringList panes;
    for (const char *name : {"game", "help", "thanks", "avtor"}) {
        if (inBox(name)->isVisible())
            panes << QString::fromLatin1(name);
    }
    return panes;
}

void AboutBoxTest::openBox()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
}

void AboutBoxTest::namesTheGameAndItsVersion()
{
    QCOMPARE(box->windowTitle(), QStringLiteral("About"));
    QCOMPARE(inBox<QLabel>("ProductName")->text(), QStringLiteral("Зоврин"));
    QCOMPARE(inBox<QLabel>("Version")->text(), QStringLiteral("1.1.0.3"));
    QCOMPARE(inBox<QPushButton>("OKButton")->text(), QStringLiteral("OK"));
    for (const char *image : {"ProgramIcon", "Image1"})
        QVERIFY(!inBox<QLabel>(image)->pixmap().isNull());
}

void AboutBoxTest::opensByF1AndByTheMenuWithoutBlockingTheWindow()
{
    openBox();
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The battle window still plays while the box is open.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Ok")), Qt::LeftButton);
    // Nothing was chosen in the selectors, so the press is answered with the reminder; its text in
    // the log shows that the click was handled.
    QVERIFY(window->findChild<QLineEdit *>(QStringLiteral("user_log"))->text().startsWith(QStringLiteral("Ви забули")));

    // Choosing "Про" again brings back the same box.
    const QPoint where = box->pos();
    window->findChild<QAction *>(QStringLiteral("N4"))->trigger();
    QVERIFY(box->isVisible());
    // The box was never closed, so triggering the action must leave it where it stands.
    QCOMPARE(box->pos(), where);
    box->close();
    QVERIFY(!box->isVisible());
    window->findChild<QAction *>(QStringLiteral("N4"))->trigger();
    QVERIFY(box->isVisible());
}

void AboutBoxTest::firstOpeningShowsAllPanesWithTheAuthorsOnTop()
{
    openBox();
    QCOMPARE(visiblePanes(), (QStringList{"game", "help", "thanks", "avtor"}));
    auto *avtor = inBox<QPlainTextEdit>("avtor");
    // geometry is relative to the parent and childAt expects Panel1's coordinates, so this relies
    // on the pane being a direct child of Panel1.
    QWidget *seen = inBox("Panel1")->childAt(avtor->geometry().center());
    // childAt returns the deepest widget, which for a text edit is usually its viewport, so a
    // descendant of the pane counts as well.
    QVERIFY(seen == avtor || avtor->isAncestorOf(seen));
}

void AboutBoxTest::firstOpeningFocusesAutorAndEnterPressesIt()
{
    openBox();
    QCOMPARE(QApplication::focusWidget(), inBox("Button1"));
    // The spy proves that Enter clicked this button, which the visible panes alone would not.
    QSignalSpy autor(inBox<QPushButton>("Button1"), &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(autor.count(), 1);
    QVERIFY(box->isVisible());
    QCOMPARE(visiblePanes(), QStringList{"avtor"});
}

// Each row pairs a button with the pane it must leave. QTest runs init and cleanup around each
// row, so each starts from a newly made box.
void AboutBoxTest::paneButtonsLeaveExactlyOnePane_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pane");
    QTest::newRow("Автор") << "Button1" << "avtor";
    QTest::newRow("Як грати?") << "Button2" << "game";
    QTest::newRow("Допомога") << "Button3" << "help";
    QTest::newRow("Подяка!") << "Button5" << "thanks";
}

void AboutBoxTest::paneButtonsLeaveExactlyOnePane()
{
    QFETCH(QString, button);
    QFETCH(QString, pane);
    openBox();
    // The second press must change nothing: the button selects its pane and does not toggle it.
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(inBox(qPrintable(button)), Qt::LeftButton);
        QCOMPARE(visiblePanes(), QStringList{pane});
    }
    // A scroll bar's maximum above 0 means the text is longer than the view.
    if (pane == QLatin1String("thanks"))
        QVERIFY2(inBox<QPlainTextEdit>("thanks")->verticalScrollBar()->maximum() > 0, "the thanks need scrolling");
}

void AboutBoxTest::rulesPaneHoldsTheSevenLines()
{
    openBox(); // as the user sees them: this build's lines
    // The trailing spaces on some lines are part of the expected text, as the comparison is exact.
    const QStringList rules = {
        "Суть гри проста: потрібно перемогти компа. ",
        "Гра зроблена у вигляді двобою, в якому одночасно наносяться удари. ",
        "Потрібно вибрати місце, куди ви будете бити компа, і місце, яке буде ",
        "захищене від удару.",
        "Є 4 варіанти удару: в голову, груди, пах або ноги; і 4 варіанти захисту: ",
        "голову, груди, пах і ноги.",
        "Програє той, у цого рівень життя зменшиться до 0 і нижче.",
    };
    QCOMPARE(inBox<QPlainTextEdit>("game")->toPlainText(), rules.join(QLatin1Char('\n')));
    QVERIFY(inBox<QPlainTextEdit>("help")->toPlainText().startsWith(QStringLiteral("Якщо ви зайшли сюди, вам це цікаво. :)\n")));
    // Six line breaks mean seven lines here, and nine mean ten in the next check.
    QCOMPARE(inBox<QPlainTextEdit>("help")->toPlainText().count(QLatin1Char('\n')), 6);
    QCOMPARE(inBox<QPlainTextEdit>("avtor")->toPlainText().count(QLatin1Char('\n')), 9);
}

void AboutBoxTest::panesNameOnlyWhatThisBuildIsMadeOf()
{
    openBox();
    const QString author = inBox<QPlainTextEdit>("avtor")->toPlainText();
    const QString thanks = inBox<QPlainTextEdit>("thanks")->toPlainText();
    QVERIFY2(author.contains(QStringLiteral("з бібліотекою Qt")), qPrintable(author));
    // The names are decoded as UTF-8 because the dash in the first one lies outside ASCII.
    for (const char *used : {"Qt —", "libsndfile", "PulseAudio", "Liberation"})
        QVERIFY2(thanks.contains(QString::fromUtf8(used)), used);
    for (const QString &pane : {author, thanks}) {
        for (const char *notHere : {"Win32", "MCI", "MinGW", "Wine", "NSIS", "Qt Multimedia", "SoX", "[qt]", "[win32]"})
            QVERIFY2(!pane.contains(QString::fromUtf8(notHere)), notHere);
    }
}

void AboutBoxTest::reopeningKeepsThePaneAndTheFocus()
{
    openBox();
    QTest::mouseClick(inBox("Button5"), Qt::LeftButton);
    // A second pane is chosen after the first, so the reopened box must recall the latest choice,
    // not just any.
    QTest::mouseClick(inBox("Button2"), Qt::LeftButton);
    QCOMPARE(visiblePanes(), QStringList{"game"});
    // Focus is moved off the pane button so that the reopened box can be seen to restore it to OK.
    inBox("OKButton")->setFocus();
    QTest::keyClick(inBox("OKButton"), Qt::Key_Return);
    QVERIFY(!box->isVisible());

    // openBox sends its key to the focused widget, so the battle window has to be active again
    // first.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    openBox();
    QCOMPARE(visiblePanes(), QStringList{"game"});
    QCOMPARE(QApplication::focusWidget(), inBox("OKButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!box->isVisible());

    // Focus on another button: Enter presses that one, not OK.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    openBox();
    inBox("Button3")->setFocus();
    QTest::keyClick(inBox("Button3"), Qt::Key_Return);
    QVERIFY(box->isVisible());
    QCOMPARE(visiblePanes(), QStringList{"help"});
}

void AboutBoxTest::enterInATextPaneDoesNotPressOk()
{
    openBox();
    auto *rules = inBox<QPlainTextEdit>("avtor");
    rules->setFocus();
    // Key_Return is the main key and Key_Enter the one on the keypad; the box must stay open for
    // both.
    QTest::keyClick(rules, Qt::Key_Return);
    QTest::keyClick(rules, Qt::Key_Enter);
    QVERIFY(box->isVisible());
    // Elsewhere in the box, OK is the default button.
    inBox("Version")->setFocus();
    inBox("Panel1")->setFocus();
    QTest::keyClick(box.get(), Qt::Key_Return);
    QVERIFY(!box->isVisible());
}

void AboutBoxTest::escapeClosesNothing()
{
    openBox();
    // Escape is tried from the OK button, a pane button and a text pane, and must move neither the
    // box nor the focus.
    for (const char *name : {"OKButton", "Button1", "avtor"}) {
        inBox(name)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(box->isVisible(), name);
        QCOMPARE(QApplication::focusWidget(), inBox(name));
    }
}

void AboutBoxTest::menuShortcutsWorkWhileTheBoxHasTheFocus()
{
    openBox();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // The key went to the box, yet its effect is looked for in the battle window's log.
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("user_log"))->text(),
             QStringLiteral("Ви розпочали нову гру. Приємної гри. :)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(box->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    // Retries while events are processed, so the window need not be hidden the moment the key
    // returns.
    QTRY_VERIFY(!window->isVisible());
}

void AboutBoxTest::closingTheBattleWindowEndsTheGameWhileTheBoxIsOpen()
{
    // A zero timer fires only once the loop turns, so the window closes inside exec and not before
    // it.
    openBox();
    // The main loop must end by itself; the guard only keeps a failure from hanging.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    // The guard's 99 differs from the 0 of a normal end, so a loop that only the guard could stop
    // fails the comparison.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
