// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settingsmodel.h"
#include "support/formfixture.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"
#include "table/tablemodel.h"
#include "texttools/clipbook/clipbook.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Drives the ClipBook window through its real widgets, first between a plain QWidget and a
// scripted desktop, then from the command of the full MainWindow. A load cuts the note into parts,
// puts the top part on the clipboard and hides the main window. Each step then puts the
// neighbouring part on the clipboard and brings the followed target window, if there is one, back
// to the front. The tests set the window reported as active, call followActiveWindow or let Timer1
// run, click, and then read the clipboard, the labels and the recorded activations.
const QString Sep = u"__________"_s;

// Three SubTabs and the parts the ClipBook makes of them.
const QString ThreeSubTabs = u"intro\nmore intro\n"_s + Sep + u"\nTitle A\na1\na2\n"_s + Sep + u"\nTitle B\nb1\n"_s +
                             Sep + u"\nA rather long title\nc1\n"_s;
// Name k belongs to text k. Titles are cut to the 8 characters that Fixture::load passes, so "A
// rather long title" becomes "A rather" while "Title A", with 7, stays whole.
const QStringList ThreeNames{u"[TOP]"_s, u"Title A"_s, u"Title B"_s, u"A rather"_s};
// Neither the title line nor the break before the next separator belongs to a text: "Title
// A\na1\na2\n" leaves "a1\na2".
const QStringList ThreeTexts{u"intro\nmore intro"_s, u"a1\na2"_s, u"b1"_s, u"c1"_s};

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// A main window, the scripted desktop and the ClipBook between them.
struct Fixture
{
    // The desktop and the main window must be declared before clipBook, which is handed both:
    // members are built in this order and destroyed in reverse, so the ClipBook goes first.
    ScriptedForegroundWindows windows;
    QWidget mainWindow;
    mutable ClipBook clipBook{windows, &mainWindow}; // its window is built on first use

    Fixture()
    {
        mainWindow.resize(400, 300);
        mainWindow.show();
    }
    // The const helpers below all come through here, and since window() may build the form on the
    // first call, clipBook is mutable.
    TFormClipBook *form() const { return clipBook.window(); }
    // Children are found by object name, and findChild gives null for an unknown one. The helpers
    // use the result unchecked, so a renamed child in the form must be renamed here too.
    QLabel *label(const QString &name) const { return form()->findChild<QLabel *>(name); }
    QToolButton *button(const QString &name) const { return form()->findChild<QToolButton *>(name); }
    // 8 is the length titles are cut to. "Groceries" is shown in TabLabel, and its tool tip puts
    // "Home" in front: "Home - Groceries".
    void load(const QString &text) { clipBook.load(text, 8, u"Groceries"_s, u"Home"_s); }
    void click(const QString &name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString counter() const { return label(u"numberOfItem"_s)->text(); }
    // isHidden() reads the button's own hidden state, so the answer does not depend on whether the
    // form around it is on screen.
    bool upShown() const { return !button(u"up2"_s)->isHidden(); }
    bool downShown() const { return !button(u"down2"_s)->isHidden(); }
};

// Delivers the event at once, without the event queue. The point is local to the widget, and its
// global position is worked out from where the widget is now, so the same local point means
// another place on the screen once the window has moved.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // Qt reports the buttons held after the event: a press or a move includes the button, a
    // release of the only one leaves none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each test builds its own Fixture, so target, timer and parts start fresh. The clipboard is
// shared by the whole process and keeps its text from one test to the next.
class ClipBookTest : public QObject
{
    Q_OBJECT

private slots:
    void loadShowsTheTopPart();
    void steppingPutsEachPartOnTheClipboard();
    void targetIsTheLastOtherWindowInFront();
    void targetFollowedByTheTimer();
    void withoutTrackingTheWindowSaysSoOnce();
    void closeGivesTheMainWindowBack();
    void closedByTheWindowManager();
    void noteWithoutSubTabsIsOnePart();
    void noteChangingWhileOpen();
    void manySubTabs();
    void draggedByItsLabels_data();
    void draggedByItsLabels();
};

void ClipBookTest::loadShowsTheTopPart()
{
    Fixture f;
    // A known other text goes in first, so the clipboard check below cannot pass on what an
    // earlier test left behind.
    QGuiApplication::clipboard()->setText(u"before"_s);
    f.load(ThreeSubTabs);

    QVERIFY(f.form()->isVisible());
    QVERIFY(f.mainWindow.isHidden());
    QCOMPARE(f.form()->windowTitle(), u"ClipBook"_s);
    QCOMPARE(f.form()->width(), 80);
    QVERIFY(f.form()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.form()->windowFlags().testFlag(Qt::Tool));
    QVERIFY(!f.form()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(f.form()->palette().color(QPalette::Window), QColor(255, 255, 240));

    QCOMPARE(f.clipBook.parts().names, ThreeNames);
    QCOMPARE(f.clipBook.parts().texts, ThreeTexts);
    // The counter shows the current index and the last index, not the number of parts: four parts
    // read "0-3" at the top.
    QCOMPARE(f.counter(), u"0-3"_s);
    QCOMPARE(f.label(u"Label1"_s)->text(), u"[TOP]"_s);
    QCOMPARE(f.label(u"Label1"_s)->toolTip(), ThreeTexts[0]);
    QCOMPARE(clipboardText(), ThreeTexts[0]);
    QCOMPARE(f.button(u"SpeedButton1"_s)->text(), u"X"_s);
    // A step button is hidden when there is no part in its direction, so only "down2" shows at the
    // top.
    QVERIFY(!f.upShown());
    QVERIFY(f.downShown());
    QCOMPARE(f.label(u"TabLabel"_s)->text(), u"Groceries"_s);
    QCOMPARE(f.label(u"TabLabel"_s)->toolTip(), u"Home - Groceries"_s);
    QVERIFY(f.label(u"TabLabel"_s)->font().bold());
    QVERIFY(f.form()->findChild<QTimer *>(u"Timer1"_s)->isActive());
}

// Walks from the top to the last part and back, checking after each click that index, clipboard,
// name, tool tip, counter and buttons agree on the same part.
void ClipBookTest::steppingPutsEachPartOnTheClipboard()
{
    Fixture f;
    f.load(ThreeSubTabs);
    const int last = int(ThreeNames.size()) - 1;
    // A failing QCOMPARE returns only from this lambda. The failure is recorded, but the loops go
    // on with the next part.
    auto expectPart = [&](int k) {
        QCOMPARE(f.form()->currentIndex(), k);
        QCOMPARE(clipboardText(), ThreeTexts[k]);
        QCOMPARE(f.label(u"Label1"_s)->text(), ThreeNames[k]);
        QCOMPARE(f.label(u"Label1"_s)->toolTip(), ThreeTexts[k]);
        QCOMPARE(f.counter(), u"%1-%2"_s.arg(k).arg(last));
        QCOMPARE(f.upShown(), k > 0);
        QCOMPARE(f.downShown(), k < last);
    };
    // Starts at 1 because the load has already shown part 0.
    for (int k = 1; k <= last; ++k) {
        f.click(u"down2"_s);
        expectPart(k);
    }
    // At the last part stepping further down changes nothing.
    f.form()->showNextPart();
    expectPart(last);
    for (int k = last - 1; k >= 0; --k) {
        f.click(u"up2"_s);
        expectPart(k);
    }
    // Called on the form itself, since "up2" is hidden at part 0. The index must stay 0 and not
    // turn negative or wrap round to the last part.
    f.form()->showPreviousPart();
    expectPart(0);
}

// followActiveWindow takes the reported window as target only if it is another program's window,
// not minimised and not 0; otherwise the earlier target stays. The test calls it by hand, so each
// case is decided at a known moment and not by a timer tick.
void ClipBookTest::targetIsTheLastOtherWindowInFront()
{
    Fixture f;
    f.windows.active = 4242;
    f.load(ThreeSubTabs);
    // Before the timer has seen a window there is no target.
    QCOMPARE(f.form()->targetWindow(), quintptr(0));
    QVERIFY(f.windows.activated.isEmpty());

    f.form()->followActiveWindow();
    QCOMPARE(f.form()->targetWindow(), quintptr(4242));
    f.click(u"down2"_s);
    // One step makes one activation. The list keeps growing through the test, so the next step is
    // expected to give 4242 twice.
    QCOMPARE(f.windows.activated, QList<quintptr>{4242});

    // Clicking the ClipBook puts it in front: it never becomes the target itself.
    f.windows.active = f.form()->winId();
    f.form()->followActiveWindow();
    // The hidden main window may still be reported in front just after the load.
    f.windows.active = f.mainWindow.winId();
    f.form()->followActiveWindow();
    // A minimised window is not taken, nor is "no window".
    f.windows.active = 777;
    f.windows.minimized.insert(777);
    f.form()->followActiveWindow();
    f.windows.active = 0;
    f.form()->followActiveWindow();
    QCOMPARE(f.form()->targetWindow(), quintptr(4242));

    f.click(u"down2"_s);
    QCOMPARE(clipboardText(), ThreeTexts[2]);
    QCOMPARE(f.windows.activated, (QList<quintptr>{4242, 4242}));

    // The user went to another program: the next step brings that one back.
    f.windows.active = 5151;
    f.form()->followActiveWindow();
    f.click(u"up2"_s);
    QCOMPARE(f.windows.activated.last(), quintptr(5151));
    QCOMPARE(clipboardText(), ThreeTexts[1]);
}

void ClipBookTest::targetFollowedByTheTimer()
{
    Fixture f;
    f.load(ThreeSubTabs);
    f.windows.active = 31;
    // The wait runs the event loop, which Timer1 needs to fire. Nothing here calls
    // followActiveWindow directly, so only a tick can bring the target to 31.
    QTRY_COMPARE(f.form()->targetWindow(), quintptr(31));

    // Closing must stop the timer, or the hidden ClipBook would go on taking new targets.
    f.click(u"SpeedButton1"_s);
    QTimer *follow = f.form()->findChild<QTimer *>(u"Timer1"_s);
    QVERIFY(!follow->isActive());
    f.windows.active = 32;
    // A tick would come within one interval; none comes in two, and nothing else follows the window.
    QSignalSpy ticks(follow, &QTimer::timeout);
    QVERIFY(!ticks.wait(2 * follow->interval()));
    QCOMPARE(f.form()->targetWindow(), quintptr(31));
}

// Where the foreground window cannot be tracked, stepping still fills the clipboard, but no target
// is taken and no window is activated. A label tells the user so at the first opening only.
void ClipBookTest::withoutTrackingTheWindowSaysSoOnce()
{
    Fixture f;
    f.windows.tracking = false;
    f.windows.active = 99; // would be taken if the window were tracked
    f.load(ThreeSubTabs);
    const QLabel *note = f.form()->findChild<QLabel *>(u"ClipboardOnlyNote"_s);
    // Checked before use, as findChild gives null when the label is missing. The pointer is used
    // again after the close and the second load, so the form has to live on between openings.
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(u"clipboard only"_s));

    f.form()->followActiveWindow();
    QCOMPARE(f.form()->targetWindow(), quintptr(0));
    f.click(u"down2"_s);
    QCOMPARE(clipboardText(), ThreeTexts[1]);
    f.click(u"down2"_s);
    QCOMPARE(clipboardText(), ThreeTexts[2]);
    QVERIFY(f.windows.activated.isEmpty());
    QVERIFY(note->isVisible());

    // The next opening in the same run does not say it again.
    f.click(u"SpeedButton1"_s);
    f.load(ThreeSubTabs);
    QVERIFY(note->isHidden());
    QCOMPARE(clipboardText(), ThreeTexts[0]);

    // With tracking left as constructed, the label is hidden from the first opening.
    Fixture tracked;
    tracked.load(ThreeSubTabs);
    QVERIFY(tracked.form()->findChild<QLabel *>(u"ClipboardOnlyNote"_s)->isHidden());
}

// Closing with the X button shows the main window again at its old place, but without the
// stay-on-top flag it had before the load.
void ClipBookTest::closeGivesTheMainWindowBack()
{
    Fixture f;
    f.mainWindow.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    f.mainWindow.setGeometry(120, 140, 420, 310);
    // Changing a window flag hides the widget in Qt, so it has to be shown again before its
    // geometry is read.
    f.mainWindow.show();
    // Read after show(), so that it holds the place the window really got, not just the one asked
    // for.
    const QRect place = f.mainWindow.geometry();
    QSignalSpy closed(&f.clipBook, &ClipBook::closed);

    f.load(ThreeSubTabs);
    f.click(u"down2"_s);
    QVERIFY(f.mainWindow.isHidden());
    f.click(u"SpeedButton1"_s);

    QCOMPARE(closed.size(), 1);
    QVERIFY(f.form()->isHidden());
    QVERIFY(f.mainWindow.isVisible());
    QVERIFY(!f.mainWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Taking the flag off can make Qt create the native window anew, which may lose its place, so
    // position and size are compared as well.
    QCOMPARE(f.mainWindow.geometry(), place);
    QVERIFY(!f.form()->findChild<QTimer *>(u"Timer1"_s)->isActive());
    // The parts stay until the next load, which starts again at the top.
    QCOMPARE(f.clipBook.parts().texts, ThreeTexts);
    f.load(ThreeSubTabs);
    QCOMPARE(f.counter(), u"0-3"_s);
    QCOMPARE(f.form()->currentIndex(), 0);
}

void ClipBookTest::closedByTheWindowManager()
{
    Fixture f;
    QSignalSpy closed(&f.clipBook, &ClipBook::closed);
    f.load(ThreeSubTabs);
    // close() sends the same close event as a window manager does and returns true when it is
    // accepted. This way out must do the same as the X button: one closed signal, main window
    // shown, timer stopped.
    QVERIFY(f.form()->close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(f.mainWindow.isVisible());
    QVERIFY(!f.form()->findChild<QTimer *>(u"Timer1"_s)->isActive());
}

void ClipBookTest::noteWithoutSubTabsIsOnePart()
{
    Fixture f;
    const QString note = u"only\nplain lines\n"_s;
    f.load(note);
    // A single part is first and last at once, so both indexes are 0 and both step buttons are
    // hidden.
    QCOMPARE(f.counter(), u"0-0"_s);
    QVERIFY(!f.upShown());
    QVERIFY(!f.downShown());
    QCOMPARE(clipboardText(), u"only\nplain lines"_s);
    // With both buttons hidden the steps are called on the form, and neither may leave index 0.
    f.form()->showNextPart();
    f.form()->showPreviousPart();
    QCOMPARE(f.form()->currentIndex(), 0);

    // An empty note still gives the top part, with an empty text, and that replaces the earlier
    // note on the clipboard. Null and empty strings compare equal in QString.
    f.load(QString());
    QCOMPARE(f.counter(), u"0-0"_s);
    QCOMPARE(clipboardText(), QString());
}

// The ClipBook works on the text handed to load() and has no link to the editor, so only another
// load brings in later edits.
void ClipBookTest::noteChangingWhileOpen()
{
    Fixture f;
    QPlainTextEdit editor;
    editor.setPlainText(ThreeSubTabs);
    f.load(editor.toPlainText());

    // The note is edited and then emptied behind the ClipBook: the parts stay as loaded.
    editor.appendPlainText(Sep + u"\nNew one\nnew text"_s);
    f.click(u"down2"_s);
    QCOMPARE(clipboardText(), ThreeTexts[1]);
    editor.clear();
    f.click(u"down2"_s);
    f.click(u"down2"_s);
    QCOMPARE(clipboardText(), ThreeTexts[3]);
    // The last index is still 3: the SubTab appended to the editor is not counted.
    QVERIFY(!f.downShown());
    QCOMPARE(editor.toPlainText(), QString());

    // Loading again while it is open takes the note as it is now.
    editor.setPlainText(u"top\n"_s + Sep + u"\nOne\nx"_s);
    f.load(editor.toPlainText());
    QCOMPARE(f.counter(), u"0-1"_s);
    QCOMPARE(clipboardText(), u"top"_s);
    // Loading and stepping leave the text of the editor as it was.
    QCOMPARE(editor.toPlainText(), u"top\n"_s + Sep + u"\nOne\nx"_s);
}

void ClipBookTest::manySubTabs()
{
    Fixture f;
    constexpr int count = 10000;
    QString note = u"head\n"_s;
    // arg() replaces both %1 at once, so SubTab k has the title "Item k" and the text "text k".
    for (int k = 1; k <= count; ++k)
        note += Sep + u"\nItem %1\ntext %1\n"_s.arg(k);
    f.windows.active = 4242;
    f.load(note);
    // Sets the target before the first step, so that each of the steps below is recorded as an
    // activation.
    f.form()->followActiveWindow();
    QCOMPARE(f.counter(), u"0-10000"_s);

    for (int k = 1; k <= count; ++k)
        f.form()->showNextPart();
    QCOMPARE(f.form()->currentIndex(), count);
    QCOMPARE(clipboardText(), u"text 10000"_s);
    QCOMPARE(f.label(u"Label1"_s)->text(), u"Item 100"_s); // cut to 8 characters
    QVERIFY(!f.downShown());
    // One activation for each of the 10000 steps; the click on "up2" comes after this check.
    QCOMPARE(f.windows.activated.size(), count);
    f.click(u"up2"_s);
    QCOMPARE(clipboardText(), u"text 9999"_s);
    QCOMPARE(f.counter(), u"9999-10000"_s);
}

// Each row names the label that is pressed. The empty name stands for the form itself, which
// findChild could not return as its own child.
void ClipBookTest::draggedByItsLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("name") << u"Label1"_s;
    QTest::newRow("counter") << u"numberOfItem"_s;
    QTest::newRow("tab name") << u"TabLabel"_s;
    QTest::newRow("window") << QString();
}

// A left press remembers the point, and each move shifts the form by the distance between the
// pointer and that point until the release.
void ClipBookTest::draggedByItsLabels()
{
    QFETCH(QString, control);
    Fixture f;
    f.load(ThreeSubTabs);
    f.form()->move(200, 200);
    // The window system may carry out a move later, so the position is waited for and not read
    // once.
    QTRY_COMPARE(f.form()->pos(), QPoint(200, 200));
    // The cast gives both branches one type: neither a TFormClipBook nor a QLabel pointer converts
    // to the other.
    QWidget *pressed = control.isEmpty() ? f.form() : static_cast<QWidget *>(f.label(control));
    QVERIFY(pressed);

    // Another button does not start a move.
    sendMouse(pressed, QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton);
    sendMouse(pressed, QEvent::MouseMove, QPoint(30, 30), Qt::RightButton);
    sendMouse(pressed, QEvent::MouseButtonRelease, QPoint(30, 30), Qt::RightButton);
    QCOMPARE(f.form()->pos(), QPoint(200, 200));

    // The press at (3, 3) is the reference for both moves. (13, 23) is (10, 20) away from it, so
    // the form goes from (200, 200) to (210, 220).
    sendMouse(pressed, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    sendMouse(pressed, QEvent::MouseMove, QPoint(13, 23), Qt::LeftButton);
    QTRY_COMPARE(f.form()->pos(), QPoint(210, 220));
    // The pressed widget has moved with the form, so the new local point is again measured from
    // (3, 3): (8, 3) adds (5, 0) and gives (215, 220).
    sendMouse(pressed, QEvent::MouseMove, QPoint(8, 3), Qt::LeftButton);
    QTRY_COMPARE(f.form()->pos(), QPoint(215, 220));
    sendMouse(pressed, QEvent::MouseButtonRelease, QPoint(8, 3), Qt::LeftButton);
    // After the release a move without a button must leave the form where it is.
    sendMouse(pressed, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton);
    QCOMPARE(f.form()->pos(), QPoint(215, 220));
    // Stepping still works after a move.
    f.click(u"down2"_s);
    QCOMPARE(clipboardText(), ThreeTexts[1]);
}

// The command of the main window: the note as it is shown goes to the ClipBook, the window hides
// and comes back, and nothing of the note changes.
class ClipBookCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void loadsTheShownNoteAndGivesTheWindowBack();
    void tableNoteGoesAsItsGridText();
    void closeTakesStayOnTopOffForGood();
    void clipboardOnlyNoteShowsWhole();
    void toolTipsShowWhileAnotherWindowIsActive();
};

void ClipBookCommandTest::loadsTheShownNoteAndGivesTheWindowBack()
{
    FormFixture fx;
    // With titles cut to 5 characters "Title A" and "Title B" both become "Title". Equal names are
    // allowed, as the parts are told apart by index.
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\n[Pennard\\Sizes]\ncharactersOnSubtabs=5\n"_s);
    fx.writeFile(u"tab0.tbs"_s, "Groceries\r\n");
    // Windows line breaks and no break at the end: the file is compared byte for byte below, so
    // any rewriting on the way would show.
    const QByteArray bytes = "intro\r\n__________\r\nTitle A\r\na1\r\na2\r\n__________\r\nTitle B\r\nb1";
    fx.writeFile(u"0-0.txt"_s, bytes);
    // Settings and note files have to be written before this call, as the window reads them when
    // it starts.
    MainWindow &form = fx.start();
    fx.prompts.windows.active = 77;
    QTextCursor cursor = form.ui().memo1->textCursor();
    cursor.setPosition(2);
    // KeepAnchor leaves the anchor at 2 and moves only the cursor, which selects the characters
    // from 2 to 4. The same selection must be there when the window comes back.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    form.ui().memo1->setTextCursor(cursor);

    QCOMPARE(form.actions().clipBook->shortcut(), QKeySequence(u"Ctrl+B"_s));
    form.actions().clipBook->trigger();
    TFormClipBook *clip = form.clipBook().window();
    QVERIFY(clip->isVisible());
    QVERIFY(form.isHidden());
    QCOMPARE(form.clipBook().parts().names, (QStringList{u"[TOP]"_s, u"Title"_s, u"Title"_s}));
    QCOMPARE(form.clipBook().parts().texts, (QStringList{u"intro"_s, u"a1\na2"_s, u"b1"_s}));
    QCOMPARE(clip->findChild<QLabel *>(u"TabLabel"_s)->text(), u"Groceries"_s);
    QCOMPARE(clipboardText(), u"intro"_s);

    // The timer finds the program the user was in; each step brings it back to the front.
    clip->followActiveWindow();
    QTest::mouseClick(clip->findChild<QToolButton *>(u"down2"_s), Qt::LeftButton);
    QCOMPARE(clipboardText(), u"a1\na2"_s);
    QCOMPARE(fx.prompts.windows.activated, QList<quintptr>{77});

    QTest::mouseClick(clip->findChild<QToolButton *>(u"SpeedButton1"_s), Qt::LeftButton);
    QVERIFY(clip->isHidden());
    QVERIFY(form.isVisible());
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 2);
    QCOMPARE(form.ui().memo1->textCursor().selectionEnd(), 4);
    QVERIFY(!form.note().modified());
    // The window is closed before the file is read, so that anything saved on closing is part of
    // the comparison.
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), bytes);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void ClipBookCommandTest::tableNoteGoesAsItsGridText()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\n"_s);
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\n");
    // The first block is the header, Item and Cost; Tea with 2 and Milk with 1 are the rows below
    // it.
    fx.writeFile(u"0-0.txt"_s, "Item\r\nCost\r\n__________\r\nTea\r\n2\r\n__________\r\nMilk\r\n1");
    MainWindow &form = fx.start();
    // A cell typed but not yet saved is part of what the ClipBook takes; each row after the header
    // is a part named by its first cell, as in the SubTab list of a table.
    TableGrid *grid = form.ui().TableStringGrid1;
    activate(form);
    // The model does not count the header, so its row 0 is Tea. The grid data does, so the same
    // cell is (1, 1) there.
    const QModelIndex cost = grid->model()->index(0, 1);
    // visualRect() is in the coordinates of the viewport, so the click goes to the viewport and
    // not to the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cost).center());
    typeInGrid(u"3"_s);
    pressKey(Qt::Key_Return);
    QCOMPARE(grid->tableModel()->grid().cell(1, 1), u"3"_s);
    form.actions().clipBook->trigger();
    QCOMPARE(form.clipBook().parts().names, (QStringList{u"[TOP]"_s, u"Tea"_s, u"Milk"_s}));
    // The first cell is the name of the part and is left out of its text: the row Tea gives just
    // "3", the value typed over 2.
    QCOMPARE(form.clipBook().parts().texts, (QStringList{u"Item\nCost"_s, u"3"_s, u"1"_s}));
    QCOMPARE(clipboardText(), u"Item\nCost"_s);
    QTest::mouseClick(form.clipBook().window()->findChild<QToolButton *>(u"SpeedButton1"_s), Qt::LeftButton);
    QVERIFY(form.isVisible());
}

// Closing the ClipBook must clear the setting as well as the window flag. If only the flag went,
// the next change of any setting could bring it back.
void ClipBookCommandTest::closeTakesStayOnTopOffForGood()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    form.actions().stayOnTop->trigger();
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.actions().clipBook->trigger();
    QTest::mouseClick(form.clipBook().window()->findChild<QToolButton *>(u"SpeedButton1"_s), Qt::LeftButton);
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form.actions().stayOnTop->isChecked());
    // Another setting changes (the menu, from the Options dialog): the window stays off the top.
    form.settings().change([](settings::Settings &s) { s.ShowToolbar = !s.ShowToolbar; });
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The settings file is read only after the close, when the values of this run have been
    // stored.
    fx.close();
    QFile stored(fx.settingsFile());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(stored.readAll().contains("StayonTop=0"));
}

// In a window of 80 pixels both the clipboard note and a long title wrap, so the form has to make
// room for them again at each step.
void ClipBookCommandTest::clipboardOnlyNoteShowsWhole()
{
    FormFixture fx;
    fx.prompts.windows.tracking = false;
    fx.writeFile(u"0-0.txt"_s, "intro\r\n__________\r\nA title that wraps over lines\r\na1");
    // 20 characters let more of the title through: "A title that wraps over lines" is cut after
    // the first letter of "over".
    fx.writeSettings(u"[Pennard\\Sizes]\ncharactersOnSubtabs=20\n"_s);
    MainWindow &form = fx.start();
    form.actions().clipBook->trigger();
    TFormClipBook *clip = form.clipBook().window();
    QCOMPARE(clip->width(), 80);
    // Every wrapped label has the height of its lines and lies inside the window, part by part.
    for (int step = 0; step < 2; ++step) {
        for (const QString &name : {u"ClipboardOnlyNote"_s, u"Label1"_s}) {
            const QLabel *label = clip->findChild<QLabel *>(name);
            QVERIFY(label->isVisible());
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width; a smaller label would cut off lines.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(name));
            QVERIFY2(clip->rect().contains(label->geometry()), qPrintable(name));
        }
        QTest::mouseClick(clip->findChild<QToolButton *>(u"down2"_s), Qt::LeftButton);
    }
    QCOMPARE(clip->findChild<QLabel *>(u"Label1"_s)->text(), u"A title that wraps o"_s);
}

// Qt normally shows tool tips only in the active window, but the ClipBook is read while another
// program has the focus, so its labels must show theirs all the same.
void ClipBookCommandTest::toolTipsShowWhileAnotherWindowIsActive()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Groceries\r\n");
    fx.writeFile(u"0-0.txt"_s, "intro text\r\n__________\r\nTitle A\r\na1");
    MainWindow &form = fx.start();
    form.actions().clipBook->trigger();
    TFormClipBook *clip = form.clipBook().window();
    QVERIFY(QTest::qWaitForWindowExposed(clip));
    // The user works in another window; the pointer rests on the ClipBook's labels.
    QWidget other;
    other.setGeometry(300, 300, 200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!clip->isActiveWindow());
    // Only the end of each tip is compared, because the one of TabLabel begins with a name this
    // test does not set.
    const std::pair<QString, QString> tips[] = {{u"Label1"_s, u"intro text"_s}, {u"TabLabel"_s, u" - Groceries"_s}};
    for (const auto &[name, tip] : tips) {
        QLabel *label = clip->findChild<QLabel *>(name);
        // The tool tip is shared by the whole application, so the one from the last label has to
        // be gone first or the check below would find it.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // The first move stops one pixel beside the centre, so the second is a real change of
        // position. The tip comes after a delay, hence the wait.
        QTest::mouseMove(label, label->rect().center() + QPoint(1, 0));
        QTest::mouseMove(label, label->rect().center());
        QTRY_VERIFY2(QToolTip::isVisible(), qPrintable(name));
        QVERIFY2(QToolTip::text().endsWith(tip), qPrintable(QToolTip::text()));
    }
    QToolTip::hideText();
}

QUILLMARK_TEST(ClipBookTest)
QUILLMARK_TEST(ClipBookCommandTest)
#include "tst_clipbook.moc"
