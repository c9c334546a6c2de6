// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The six status bar panels and the commands that follow the selection, through the real main
// window.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {} // namespace

// Each test writes its settings and note files through a FormFixture, starts the real main window
// on them and then compares the panel texts. The files must be written before start(), since the
// window shows their content as soon as it is up. Key and mouse events go to the widgets
// themselves, so a check covers the whole way from the event to the panel. Panels 0 to 5 hold the
// cursor, the size, the modified mark, insert or overwrite, the kind of note and its file.
class StatusBarTest : public QObject
{
    Q_OBJECT
private slots:
    void cursorAndSizePanels_data();
    void cursorAndSizePanels();
    void cursorPanelFollowsTheCursor();
    void sizePanelFollowsOpenedAndDroppedFiles_data();
    void sizePanelFollowsOpenedAndDroppedFiles();
    void wrappedPiecesCountAsLines();
    void selectionSwitchesCopyAndCut();
    void switchedOffPanelsAndCommandsStayAsTheyWere();
    void insertKeyTogglesOverwriteOnRelease();
    void modifiedPanelFollowsTypingAndSaving();
    void kindPanels_data();
    void kindPanels();
};

void StatusBarTest::cursorAndSizePanels_data()
{
    // A note of "-" means that no file is written at all, which keeps the missing file apart from
    // the empty one.
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("size");
    // Each line counts its characters plus two for a line break, even when the last line has none:
    // "ab" and "c" give 2 + 2 + 1 + 2 = 7.
    QTest::newRow("two lines") << QByteArray("ab\r\nc") << u"Lines:   2   Chars:   7"_s;
    QTest::newRow("empty") << QByteArray() << u"Lines:   0   Chars:   0"_s;
    QTest::newRow("missing file") << QByteArray("-") << u"Lines:   0   Chars:   0"_s;
    // The empty line after a final break is not counted, so "ab\r\n" is one line of 2 + 2 = 4
    // characters.
    QTest::newRow("final line break") << QByteArray("ab\r\n") << u"Lines:   1   Chars:   4"_s;
    QTest::newRow("one line") << QByteArray("hello") << u"Lines:   1   Chars:   7"_s;
    // 1234 + 2 = 1236 needs four digits. The number field is at least three wide and grows, so one
    // padding space fewer appears and no digit is lost.
    QTest::newRow("wide numbers are not cut") << QByteArray(1234, 'x') << u"Lines:   1   Chars: 1236"_s;
}

void StatusBarTest::cursorAndSizePanels()
{
    QFETCH(QByteArray, note);
    QFETCH(QString, size);
    FormFixture fx;
    if (note != "-")
        fx.writeFile(u"0-0.txt"_s, note);
    MainWindow &form = fx.start();
    QCOMPARE(panel(form, 0), u"    1  :   1"_s);
    QCOMPARE(panel(form, 1), size);
}

// How the outside file reaches the note. Declaring it as a metatype lets addColumn and QFETCH
// carry it through the data table.
enum class Brought { Open, Drop, ShiftDrop };
Q_DECLARE_METATYPE(Brought)

void StatusBarTest::sizePanelFollowsOpenedAndDroppedFiles_data()
{
    QTest::addColumn<Brought>("brought");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("withPath"); // the dropped file's path counts too
    // The opened text replaces "mine": lines of 2, 1 and 4 characters plus three breaks give 7 + 6
    // = 13.
    QTest::newRow("File -> Open") << Brought::Open << 3 << 13 << 0;
    QTest::newRow("a dropped file") << Brought::Drop << 3 << 13 << 0;
    // With Shift the note keeps "mine" and gains the path as a second line. That is 4 + 2 for the
    // old line and 2 for the break of the new one, so 8 plus the length of the path.
    QTest::newRow("a dropped file with Shift: its path") << Brought::ShiftDrop << 2 << 8 << 1;
}

void StatusBarTest::sizePanelFollowsOpenedAndDroppedFiles()
{
    QFETCH(Brought, brought);
    QFETCH(int, lines);
    QFETCH(int, characters);
    QFETCH(int, withPath);
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\n"_s);
    fx.writeFile(u"0-0.txt"_s, "mine");
    fx.writeFile(u"outside/three.txt"_s, "ab\r\nc\r\nlast");
    const QString path = fx.path(u"outside/three.txt"_s);
    MainWindow &form = fx.start();
    // The starting size, 4 + 2 = 6, differs from the result of every row, so a panel that was not
    // refreshed cannot pass the last check.
    QCOMPARE(panel(form, 1), u"Lines:   1   Chars:   6"_s);
    if (brought == Brought::Open) {
        // The answer has to be ready before the trigger, because trigger() runs the command at
        // once and the command asks for a file name.
        fx.prompts.answerFile(path);
        form.actions().open->trigger();
    } else {
        // The events keep only a pointer to the data, so it has to outlive both of them. sendEvent
        // returns after the event has been handled, which makes a local object enough.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const Qt::KeyboardModifiers modifiers = brought == Brought::ShiftDrop ? Qt::ShiftModifier : Qt::NoModifier;
        // A drop is preceded by a drag enter, as in a real drag, and both carry the same
        // modifiers.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&form, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&form, &drop);
    }
    // Text brought in from another file is an unsaved change of this note, whichever way it came.
    QVERIFY(form.note().modified());
    // Before the caret moves: the panel counts the text now in the note.
    QCOMPARE(panel(form, 1), u"Lines: %1   Chars: %2"_s.arg(lines, 3).arg(characters + withPath * path.size(), 3));
}

void StatusBarTest::cursorPanelFollowsTheCursor()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "ab\r\nc\r\nlast line");
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(panel(form, 0), u"    2  :   1"_s);
    QTest::keyClick(editor, Qt::Key_End);
    // The column is one more than the number of characters before the cursor: after the single "c"
    // it is 2, and after the nine of "last line" it is 10.
    QCOMPARE(panel(form, 0), u"    2  :   2"_s);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_End);
    QCOMPARE(panel(form, 0), u"    3  :  10"_s);
    // Typing a line break changes both panels.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(panel(form, 0), u"    4  :   1"_s);
    QCOMPARE(panel(form, 1), u"Lines:   3   Chars:  18"_s);
    typeText(editor, u"z"_s);
    QCOMPARE(panel(form, 0), u"    4  :   2"_s);
    // One character makes the fourth line count, so the total grows by three, from 18 to 21: the
    // "z" and the two for its line break.
    QCOMPARE(panel(form, 1), u"Lines:   4   Chars:  21"_s);
}

void StatusBarTest::wrappedPiecesCountAsLines()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\nWrapLines=1\n"_s);
    QByteArray line;
    // 200 times five characters make a line of 1000, long enough to be wrapped in the test window.
    for (int i = 0; i < 200; ++i)
        line += "word ";
    fx.writeFile(u"0-0.txt"_s, "first\r\n" + line);
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    const QTextLayout *layout = editor->document()->lastBlock().layout();
    // The number of pieces depends on the font and the window width, so it is read from the layout
    // and not written down. The text does not change afterwards, so the layout pointer stays good.
    const int pieces = layout->lineCount();
    // With a single piece the test would pass without any wrapping, so it insists on several.
    QVERIFY(pieces > 2);
    // "first" is one line and each piece of the long line is one more, hence 1 + pieces.
    QVERIFY(panel(form, 1).startsWith(u"Lines: %1 "_s.arg(1 + pieces, 3)));
    // At the end of the long line the cursor is on its last piece, counted from that piece's start.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    const int lastStart = layout->lineAt(pieces - 1).textStart();
    // If the last piece started at 950, say, the column would be 1000 - 950 + 1 = 51.
    QCOMPARE(panel(form, 0), u" %1  : %2"_s.arg(1 + pieces, 4).arg(int(line.size()) - lastStart + 1, 3));
}

void StatusBarTest::selectionSwitchesCopyAndCut()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "some text");
    MainWindow &form = fx.start();
    Actions &a = form.actions();
    NoteEditor *editor = form.ui().memo1;
    // Moving the cursor without selecting makes the window bring Copy and Cut up to date before
    // they are checked.
    QTest::keyClick(editor, Qt::Key_Right);
    QVERIFY(!a.copy->isEnabled());
    QVERIFY(!a.cut->isEnabled());
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(a.copy->isEnabled());
    QVERIFY(a.cut->isEnabled());
    // The moving end of the selection is what the panel shows: one step to column 2, then one more
    // with Shift to column 3.
    QCOMPARE(panel(form, 0), u"    1  :   3"_s);
    QTest::keyClick(editor, Qt::Key_Left);
    QVERIFY(!a.copy->isEnabled());
    QVERIFY(!a.cut->isEnabled());
    // Selecting by mouse or by command counts the same.
    a.selectAll->trigger();
    QVERIFY(a.copy->isEnabled());
    QVERIFY(a.cut->isEnabled());
}

void StatusBarTest::switchedOffPanelsAndCommandsStayAsTheyWere()
{
    FormFixture fx;
    // The one option governs the cursor panel, the size panel and the enabling of Copy and Cut
    // together.
    fx.writeSettings(u"[Pennard\\Options]\nDisplayCursorPos=0\n"_s);
    fx.writeFile(u"0-0.txt"_s, "ab\r\nc");
    MainWindow &form = fx.start();
    Actions &a = form.actions();
    NoteEditor *editor = form.ui().memo1;
    // The values right after the start are taken as the reference, so the test asks only that
    // nothing changes them, whatever they are.
    const QString cursorBefore = panel(form, 0);
    const QString sizeBefore = panel(form, 1);
    const bool copyBefore = a.copy->isEnabled();
    const bool cutBefore = a.cut->isEnabled();

    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    // Makes sure that there really is a selection. Without one, unchanged commands would prove
    // nothing.
    QVERIFY(editor->textCursor().hasSelection());
    QCOMPARE(a.copy->isEnabled(), copyBefore);
    QCOMPARE(a.cut->isEnabled(), cutBefore);
    QTest::keyClick(editor, Qt::Key_Left);
    QCOMPARE(a.copy->isEnabled(), copyBefore);
    QCOMPARE(a.cut->isEnabled(), cutBefore);
    typeText(editor, u"more"_s);
    QCOMPARE(panel(form, 0), cursorBefore);
    QCOMPARE(panel(form, 1), sizeBefore);
    // The other panels still work.
    QCOMPARE(panel(form, 2), u"Modified"_s);
    QCOMPARE(panel(form, 4), u"SIMPLE NOTE"_s);
}

void StatusBarTest::insertKeyTogglesOverwriteOnRelease()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "abc");
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    QCOMPARE(panel(form, 3), QString()); // empty until a key is released

    QTest::keyPress(editor, Qt::Key_Insert);
    // Pressing alone leaves the panel empty; the release fills it.
    QCOMPARE(panel(form, 3), QString());
    QTest::keyRelease(editor, Qt::Key_Insert);
    QCOMPARE(panel(form, 3), u"Ovr"_s);
    typeText(editor, u"X"_s);
    // In overwrite mode the "X" takes the place of the "a", and the cursor then stands before the
    // "b".
    QCOMPARE(editor->noteText(), u"Xbc"_s);

    QTest::keyClick(editor, Qt::Key_Insert);
    QCOMPARE(panel(form, 3), u"Ins"_s);
    typeText(editor, u"Y"_s);
    // Back in insert mode the "Y" goes in between, so nothing is replaced.
    QCOMPARE(editor->noteText(), u"XYbc"_s);

    // Any released key refreshes the panel.
    QTest::keyClick(editor, Qt::Key_Insert);
    // The label is emptied by hand, so the text seen after the next key must have been written by
    // that key's release. Overwrite is on at this point, hence "Ovr".
    form.ui().panels[3]->clear();
    QTest::keyClick(editor, Qt::Key_Right);
    QCOMPARE(panel(form, 3), u"Ovr"_s);
}

void StatusBarTest::modifiedPanelFollowsTypingAndSaving()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    // Qt delivers a shortcut such as Ctrl+S only in the active window, so the window is made
    // active first.
    activate(form);
    QCOMPARE(panel(form, 2), QString());
    QVERIFY(!form.actions().save->isEnabled());
    typeText(form.ui().memo1, u"new"_s);
    QCOMPARE(panel(form, 2), u"Modified"_s);
    QVERIFY(form.actions().save->isEnabled());
    QTest::keyClick(form.ui().memo1, Qt::Key_S, Qt::ControlModifier);
    // There was no note file before, so saving creates it, with exactly the typed bytes and no
    // line break added.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("new"));
    QCOMPARE(panel(form, 2), QString());
    QVERIFY(!form.actions().save->isEnabled());
    // Moving the cursor is no change.
    QTest::keyClick(form.ui().memo1, Qt::Key_Left);
    QCOMPARE(panel(form, 2), QString());
}

void StatusBarTest::kindPanels_data()
{
    QTest::addColumn<QByteArray>("tabs");
    QTest::addColumn<int>("tab");
    // The target's path depends on the fixture's directory and is not known when the rows are
    // built, so kindPanels() puts it in place of "@".
    QTest::addColumn<QByteArray>("note"); // "@" stands for the link target's absolute path
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file"); // likewise
    QTest::newRow("simple") << QByteArray("a\r\nb\r\n") << 0 << QByteArray("text") << u"SIMPLE NOTE"_s << u"0-0.txt"_s;
    QTest::newRow("simple second tab") << QByteArray("a\r\nb\r\n") << 1 << QByteArray() << u"SIMPLE NOTE"_s
                                       << u"0-1.txt"_s;
    // The first line makes the note a link, and the file panel then shows the target's path in
    // place of 0-1.txt.
    QTest::newRow("linked") << QByteArray("a\r\nb\r\n") << 1 << QByteArray("#FILELINK=@\r\nignored") << u"LINKED NOTE"_s
                            << u"@"_s;
    // A "#" at the end of the tab's name makes its note a table; the next row shows that one
    // inside the name does not.
    QTest::newRow("table") << QByteArray("a\r\nPrices#\r\n") << 1 << QByteArray("x;y") << u"TABLE NOTE"_s
                           << u"0-1.txt"_s;
    QTest::newRow("hash inside a name") << QByteArray("a\r\nNo#1\r\n") << 1 << QByteArray() << u"SIMPLE NOTE"_s
                                        << u"0-1.txt"_s;
}

void StatusBarTest::kindPanels()
{
    QFETCH(QByteArray, tabs);
    QFETCH(int, tab);
    QFETCH(QByteArray, note);
    QFETCH(QString, kind);
    QFETCH(QString, file);
    FormFixture fx;
    const QString target = fx.path(u"outside/linked.txt"_s);
    fx.writeFile(u"outside/linked.txt"_s, "the target\r\ntext");
    fx.writeFile(u"tab0.tbs"_s, tabs);
    // An empty note is not written, so these rows also cover a tab that has no file yet.
    if (!note.isEmpty())
        fx.writeFile(u"0-%1.txt"_s.arg(tab), note.replace('@', target.toUtf8()));
    MainWindow &form = fx.start();
    // The window starts on tab 0, so only the other tabs need a click.
    if (tab > 0)
        QTest::mouseClick(form.ui().tabRow, Qt::LeftButton, {}, form.ui().tabRow->tabRect(tab).center());
    // Checked first, so that a click that missed the tab is not mistaken for a wrong panel text.
    QCOMPARE(form.position().currentTab, tab);
    QCOMPARE(panel(form, 4), kind);
    QCOMPARE(panel(form, 5), file.replace(u"@"_s, target));
    // Going back to the simple first tab resets both.
    if (tab > 0) {
        QTest::mouseClick(form.ui().tabRow, Qt::LeftButton, {}, form.ui().tabRow->tabRect(0).center());
        QCOMPARE(panel(form, 4), u"SIMPLE NOTE"_s);
        QCOMPARE(panel(form, 5), u"0-0.txt"_s);
    }
}

QUILLMARK_TEST(StatusBarTest)
#include "tst_statusbar.moc"
