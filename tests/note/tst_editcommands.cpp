// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Undo, Cut, Copy, Paste and Select All on the note, the temporary window and the grid, with the
// desktop's clipboard, through the main window.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "table/tablemodel.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {
QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

// A null string leaves its format off the clipboard altogether, while an empty but non-null one
// would still set it. So putOnClipboard(QString(), html) offers HTML with no text beside it, as
// some programs do, and the code under test has to make the plain text itself. The clipboard takes
// ownership of the new QMimeData in setMimeData, so nothing here deletes it.
void putOnClipboard(const QString &text, const QString &html = {}, bool image = false)
{
    auto *data = new QMimeData;
    if (!text.isNull())
        data->setText(text);
    if (!html.isNull())
        data->setHtml(html);
    if (image) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
    }
    clipboard()->setMimeData(data);
}

const QString TableNote = u"[Pennard\\Options]\nRememberCurs=0\n"_s;

// A table note with a header row and three rows of two cells.
void writeTable(FormFixture &fx)
{
    fx.writeSettings(TableNote);
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\n");
    // One cell to a line, with a line of ten underscores between rows. The header is row 0, so
    // "pear" is row 2, column 0. Mind the order of the arguments in the tests below:
    // clickCell(form, 2, 0) takes the row first, cell(form, 0, 2) the column first, and both mean
    // "pear".
    fx.writeFile(u"0-0.txt"_s, "Name\r\nPrice\r\n__________\r\napple\r\n1\r\n__________\r\npear\r\n2\r\n"
                               "__________\r\nplum\r\n3\r\n");
}

} // namespace

// Each test writes a note's files through its own FormFixture, starts the main window on them, and
// then works it through actions, keys, mouse clicks or events sent to a widget. The result is read
// in up to three places: the widget, the clipboard, and the file after a save or close. The
// clipboard belongs to the desktop and outlives a fixture, so it is the one state the tests share.
// Functions ending in _data supply the rows for the test of the same name.
class EditCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void pasteIntoTheNoteIsPlainText_data();
    void pasteIntoTheNoteIsPlainText();
    void nothingToPasteChangesNothing_data();
    void nothingToPasteChangesNothing();
    void temporaryWindowTakesTheCommandsWhileFocused();
    void transferButtons();
    void cellCommandsInTableView();
    void pasteIntoACellBeingEdited();
    void dropIntoACellBeingEdited();
    void pasteKeysInACellBeingEdited_data();
    void pasteKeysInACellBeingEdited();
    void pasteKeysOnAFocusedCell_data();
    void pasteKeysOnAFocusedCell();
    void pasteKeysInTheNote_data();
    void pasteKeysInTheNote();
    void noteThatCannotBeSavedTakesNoPasteOrCut_data();
    void noteThatCannotBeSavedTakesNoPasteOrCut();
    void selectAllInTableViewSelectsTheText();
    void editorMenuHoldsTheCommands();
};

// Qt Test calls this before each test function and again before each data row, so text left by one
// case can't be pasted in the next. The "empty clipboard" row depends on it, as it puts nothing
// there itself.
void EditCommandsTest::init()
{
    clipboard()->clear();
}

void EditCommandsTest::pasteIntoTheNoteIsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("inserted");

    QTest::newRow("plain text") << u"one\ntwo"_s << QString() << u"one\ntwo"_s;
    QTest::newRow("text and html") << u"bold words"_s << u"<b>bold</b> words"_s << u"bold words"_s;
    // No text format is offered here, so the text has to come from the HTML: the paragraph
    // boundary becomes one line break and the entity becomes a plain "&".
    QTest::newRow("html alone") << QString() << u"<p>first</p><p>second &amp; last</p>"_s << u"first\nsecond & last"_s;
    // A CR LF pair counts as one break and a lone CR as another: "a\r\nb\rc" is five letters and
    // breaks in the note, "a\nb\nc", not six.
    QTest::newRow("other programs' line breaks") << u"a\r\nb\rc"_s << QString() << u"a\nb\nc"_s;
    QTest::newRow("NUL characters") << u"nu"_s + QChar(0) + u"ll"_s << QString() << u"null"_s;
}

// The expected text is checked three times: in the editor, on the clipboard, which the paste
// itself rewrites as plain text, and in the saved file.
void EditCommandsTest::pasteIntoTheNoteIsPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, inserted);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "start end");
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    QTextCursor cursor = editor->textCursor();
    // In "start end" the word "end" takes positions 6 to 9, so the paste has a selection to
    // replace and "start " must survive it.
    cursor.setPosition(6);
    cursor.setPosition(9, QTextCursor::KeepAnchor); // "end" is replaced
    editor->setTextCursor(cursor);
    putOnClipboard(text, html);
    form.actions().paste->trigger();
    QCOMPARE(editor->noteText(), u"start "_s + inserted);
    QVERIFY(form.note().modified());
    // The clipboard now holds that plain text, and nothing else.
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{u"text/plain"_s});
    QCOMPARE(clipboard()->text(), inserted);
    fx.close();
    // The editor holds "\n" but the file gets "\r\n" and one byte per character: pasting
    // "a\r\nb\rc" ends up on disk as "start a\r\nb\r\nc". The file is read after the close, when
    // the note has been written.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QString(u"start "_s + inserted).replace(u"\n"_s, u"\r\n"_s).toLatin1());
}

void EditCommandsTest::nothingToPasteChangesNothing_data()
{
    QTest::addColumn<bool>("image");
    QTest::newRow("empty clipboard") << false;
    QTest::newRow("a picture alone") << true;
}

void EditCommandsTest::nothingToPasteChangesNothing()
{
    QFETCH(bool, image);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "keep this");
    MainWindow &form = fx.start();
    if (image)
        putOnClipboard(QString(), QString(), true);
    // With the whole note selected, a paste that went ahead with an empty text would wipe out
    // "keep this". Without the selection, inserting nothing would go unnoticed.
    form.actions().selectAll->trigger();
    form.actions().paste->trigger();
    form.actions().pasteAsSubTabAtEnd->trigger();
    form.actions().pasteAsSubTabAtTop->trigger();
    QCOMPARE(form.ui().memo1->noteText(), u"keep this"_s);
    QVERIFY(!form.note().modified());
    const QMimeData *left = clipboard()->mimeData();
    // The picture must still be there after three refused pastes, since a paste that does go ahead
    // replaces the clipboard's content with plain text. The pointer is tested first so that a
    // clipboard with no data at all counts as having no image.
    QCOMPARE(left && left->hasImage(), image);
}

// The same actions serve the note and the temporary window, and the focus decides which of them is
// meant. The note is compared at the end, in the editor and in the file, to show that nothing
// leaked into it.
void EditCommandsTest::temporaryWindowTakesTheCommandsWhileFocused()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\nTempMemoVis=1\n"_s);
    fx.writeFile(u"0-0.txt"_s, "note");
    MainWindow &form = fx.start();
    // A widget reports hasFocus() only while its window is the active one, so this has to come
    // before the focus checks.
    activate(form);
    QPlainTextEdit *temporary = form.ui().MemoTemporary;
    QVERIFY(temporary->isVisible());
    QVERIFY(!form.actions().copy->isEnabled()); // nothing selected in the note
    temporary->setFocus();
    QVERIFY(temporary->hasFocus());
    // The temporary window is still empty here, so Copy and Cut are enabled by its focus alone and
    // not by a selection.
    QVERIFY(form.actions().copy->isEnabled());
    QVERIFY(form.actions().cut->isEnabled());

    clipboard()->setText(u"scratch"_s);
    // The first paste goes in by the key sent to the widget, the second by the action, and each
    // adds "scratch" once. That makes a paste that is done twice or not at all visible in the
    // text.
    QTest::keyClick(temporary, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(temporary->toPlainText(), u"scratch"_s);
    form.actions().paste->trigger();
    QCOMPARE(temporary->toPlainText(), u"scratchscratch"_s);
    form.actions().selectAll->trigger();
    form.actions().cut->trigger();
    QCOMPARE(temporary->toPlainText(), QString());
    QCOMPARE(clipboard()->text(), u"scratchscratch"_s);
    // A single Undo must bring back the whole cut text, both pastes together, because the cut was
    // one step.
    form.actions().undo->trigger();
    QCOMPARE(temporary->toPlainText(), u"scratchscratch"_s);
    QCOMPARE(form.ui().memo1->noteText(), u"note"_s);
    QVERIFY(!form.note().modified());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("note"));
}

void EditCommandsTest::transferButtons()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\nTempMemoVis=1\n"_s);
    fx.writeFile(u"0-0.txt"_s, "first line\r\nsecond");
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    QPlainTextEdit *temporary = form.ui().MemoTemporary;

    // Nothing selected in the note: nothing goes over.
    form.ui().PasteToTemp1->click();
    QCOMPARE(temporary->toPlainText(), QString());
    QTextCursor cursor = editor->textCursor();
    // The file's "\r\n" is one character in the editor: "first line" is 0 to 10, the break is at
    // 10 and "second" runs from 11 to 17. So 6 to 17 is "line\nsecond".
    cursor.setPosition(6);
    cursor.setPosition(17, QTextCursor::KeepAnchor); // "line\nsecond"
    editor->setTextCursor(cursor);
    form.ui().PasteToTemp1->click();
    QCOMPARE(temporary->toPlainText(), u"line\nsecond"_s);
    QVERIFY(!form.note().modified());

    // Back with nothing selected in the temporary window: the note's selection goes.
    cursor.setPosition(0);
    // Positions 0 to 6 are "first ", with the space, which leaves "line\nsecond" in the note once
    // the selection is gone.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    form.ui().PasteFromTemp->click();
    QCOMPARE(editor->noteText(), u"line\nsecond"_s);
    QVERIFY(form.note().modified());
    temporary->selectAll();
    // Moving the cursor also drops any selection in the note, so the transferred text is added at
    // the end and replaces nothing.
    editor->moveCursor(QTextCursor::End);
    form.ui().PasteFromTemp->click();
    QCOMPARE(editor->noteText(), u"line\nsecondline\nsecond"_s);
}

// The steps build on each other: each Undo puts a cell back before the next cell is clicked, so at
// the close every cell has its first text again and the file can be compared as a whole.
void EditCommandsTest::cellCommandsInTableView()
{
    FormFixture fx;
    writeTable(fx);
    MainWindow &form = fx.start();
    activate(form);
    Actions &a = form.actions();
    clickCell(form, 2, 0);
    a.copy->trigger();
    QCOMPARE(clipboard()->text(), u"pear"_s);
    QVERIFY(!form.note().modified());

    a.cut->trigger();
    QCOMPARE(clipboard()->text(), u"pear"_s);
    QCOMPARE(cell(form, 0, 2), QString());
    QVERIFY(form.note().modified());
    // Undo gives the cell back the text it had when it was clicked.
    a.undo->trigger();
    QCOMPARE(cell(form, 0, 2), u"pear"_s);

    // A two-line text: its first line becomes the cell's whole text.
    clickCell(form, 3, 1);
    putOnClipboard(u"10\n20"_s, u"<p>10</p><p>20</p>"_s);
    a.paste->trigger();
    QCOMPARE(cell(form, 1, 3), u"10"_s);
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{u"text/plain"_s});
    // No row was added below the last one, as typing there would.
    QCOMPARE(form.ui().TableStringGrid1->tableModel()->grid().rowCount(), 4);

    a.undo->trigger();
    QCOMPARE(cell(form, 1, 3), u"3"_s);

    // Typed text, taken into the cell: Undo goes back to the text of the click.
    clickCell(form, 1, 1);
    // Typing over a selected cell opens its editor and replaces the old "1". Return then takes
    // "99" into the grid, so this Undo works on the cell and not within an open line editor.
    typeInGrid(u"99"_s);
    pressKey(Qt::Key_Return);
    QCOMPARE(cell(form, 1, 1), u"99"_s);
    a.undo->trigger();
    QCOMPARE(cell(form, 1, 1), u"1"_s);
    // The editor behind the grid was never touched by the commands.
    fx.close();
    // All the cell texts are those of writeTable. The one difference is the line break after the
    // last "3", which is not written back.
    QCOMPARE(fx.readFile(u"0-0.txt"_s),
             QByteArray("Name\r\nPrice\r\n__________\r\napple\r\n1\r\n__________\r\npear\r\n2\r\n"
                        "__________\r\nplum\r\n3"));
}

// With a cell's editor open, Paste goes to that editor at its cursor and not over the whole cell.
// Of "apple\nbanana" the first line goes in after the typed "green ".
void EditCommandsTest::pasteIntoACellBeingEdited()
{
    FormFixture fx;
    writeTable(fx);
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, 1, 1);
    typeInGrid(u"green "_s);
    // Typing moves the focus from the grid to the line editor it opens. The cast gives null if the
    // focus is still elsewhere.
    auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cellEditor);
    clipboard()->setText(u"apple\nbanana"_s);
    form.actions().paste->trigger();
    QCOMPARE(cellEditor->text(), u"green apple"_s);
    pressKey(Qt::Key_Return);
    QCOMPARE(cell(form, 1, 1), u"green apple"_s);
}

void EditCommandsTest::dropIntoACellBeingEdited()
{
    FormFixture fx;
    writeTable(fx);
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, 1, 0);
    pressKey(Qt::Key_F2);
    // Waits on the event loop until the cell's editor has the focus; the cast below then repeats
    // the lookup to keep the pointer.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QCOMPARE(cellEditor->text(), u"apple"_s);
    // Two lines dropped before the cell's text: the first goes in, the cell's own text stays.
    QMimeData data;
    data.setText(u"red\ngreen"_s);
    // One pixel from the left edge is before the first letter, so the drop lands at position 0 and
    // "red" comes before "apple".
    const QPoint at(1, cellEditor->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cellEditor, &enter);
    // Qt delivers a drop only where the drag was accepted on entering, so an editor that refused
    // here would never be given the drop by a real drag.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cellEditor, &drop);
    QCOMPARE(cellEditor->text(), u"redapple"_s);
    pressKey(Qt::Key_Return);
    QCOMPARE(cell(form, 0, 1), u"redapple"_s);
    // The second line, "green", must not run on into the cell below.
    QCOMPARE(cell(form, 0, 2), u"pear"_s);
}

// The keys that paste where the focus is.
void pasteKeys()
{
    // Two tests use these rows. The columns are set up here, before any row, so a caller adds its
    // own rows after this call and with the same two values.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
}

// QFETCH reads the current row of whichever test is running, so a test that calls this needs "key"
// and "modifiers" among its columns. The key goes to the widget that has the focus at that moment,
// which the caller must have settled beforehand.
void pressPasteKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

void EditCommandsTest::pasteKeysInACellBeingEdited_data()
{
    pasteKeys();
    // Key 0 stands for no key: the test looks at it and goes through the context menu instead.
    QTest::newRow("Paste of the cell's menu") << 0 << 0;
}

void EditCommandsTest::pasteKeysInACellBeingEdited()
{
    FormFixture fx;
    writeTable(fx);
    MainWindow &form = fx.start();
    activate(form);
    TableGrid *grid = form.ui().TableStringGrid1;
    // The view's model does not count the header, so "pear" is row 1 here while cell() finds it in
    // row 2.
    const QModelIndex pear = grid->model()->index(1, 0);
    // The first click of a double click, then the second.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(pear).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(pear).center());
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Drops any selection and puts the cursor behind "pear", so that the paste adds to the text.
    pressKey(Qt::Key_End);
    putOnClipboard(u"L1\nL2"_s, u"<p>L1</p><p>L2</p>"_s);
    QFETCH(int, key);
    if (key) {
        pressPasteKey();
    } else {
        // A context menu asked for from the keyboard, sent straight to the editor. The menu is
        // still open when sendEvent returns, which lets the test find it as the active popup; a
        // menu run in a loop of its own would hold the test here.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, cellEditor->rect().center(),
                                  cellEditor->mapToGlobal(cellEditor->rect().center()));
        QApplication::sendEvent(cellEditor, &menuKey);
        QWidget *menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QAction *paste = nullptr;
        for (QAction *item : menu->actions()) {
            // Matched by its beginning, as Qt may put the shortcut after the name, behind a tab.
            if (item->text().startsWith(u"&Paste"_s))
                paste = item;
        }
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        paste->trigger();
        // An open popup would take the keyboard, and the Return below is meant for the cell's
        // editor.
        menu->close();
    }
    // Only the first line, as the Paste button gives it, and the clipboard is plain text now.
    QCOMPARE(cellEditor->text(), u"pearL1"_s);
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{u"text/plain"_s});
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QTRY_COMPARE(cell(form, 0, 2), u"pearL1"_s);
    // Saves with the window still open, so the file shows that the pasted line reached the note
    // and not just the grid.
    form.actions().save->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s),
             QByteArray("Name\r\nPrice\r\n__________\r\napple\r\n1\r\n__________\r\npearL1\r\n2\r\n"
                        "__________\r\nplum\r\n3"));
}

void EditCommandsTest::pasteKeysOnAFocusedCell_data()
{
    pasteKeys();
}

// Here the cell is selected but not being edited: the key reaches the grid itself, and the pasted
// line replaces the cell's text "3" instead of being added to it. The HTML has two paragraphs and
// no plain text, so "10" also shows the conversion and the cut to the first line.
void EditCommandsTest::pasteKeysOnAFocusedCell()
{
    FormFixture fx;
    writeTable(fx);
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, 3, 1);
    QCOMPARE(QApplication::focusWidget(), form.ui().TableStringGrid1);
    putOnClipboard(QString(), u"<p>10</p><p>20</p>"_s);
    pressPasteKey();
    QCOMPARE(cell(form, 1, 3), u"10"_s);
    QVERIFY(form.note().modified());
}

void EditCommandsTest::pasteKeysInTheNote_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("inserted");

    // Two keys with three clipboard contents each give six rows. The key's name is put into the
    // row's name, as in "Ctrl+V, html alone", to keep the names distinct.
    for (const auto &[name, key, modifiers] : {std::tuple{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                                               std::tuple{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
        QTest::addRow("%s, html alone", name)
            << int(key) << int(modifiers) << QString() << u"<p>first</p><p>second</p>"_s << u"first\nsecond"_s;
        QTest::addRow("%s, text and html", name)
            << int(key) << int(modifiers) << u"bold words"_s << u"<b>bold</b> words"_s << u"bold words"_s;
        QTest::addRow("%s, text alone", name) << int(key) << int(modifiers) << u"a\r\nb"_s << QString() << u"a\nb"_s;
    }
}

// A key press in the note must give what the Paste action gives: plain text with "\n" breaks, and
// a clipboard rewritten to match. Ctrl+V and Shift+Insert reach the editor as key events, so this
// covers a different way in from triggering the action.
void EditCommandsTest::pasteKeysInTheNote()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, inserted);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "start ");
    MainWindow &form = fx.start();
    activate(form);
    NoteEditor *editor = form.ui().memo1;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    putOnClipboard(text, html);
    pressPasteKey();
    QCOMPARE(editor->noteText(), u"start "_s + inserted);
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{u"text/plain"_s});
    QCOMPARE(clipboard()->text(), inserted);
    // The plain-text holder has it too, for a SubTab made of the paste.
    QCOMPARE(form.ui().memo3->toPlainText(), inserted);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QString(u"start "_s + inserted).replace(u"\n"_s, u"\r\n"_s).toLatin1());
}

void EditCommandsTest::noteThatCannotBeSavedTakesNoPasteOrCut_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("command"); // the Paste or Cut button, or its key
    QTest::newRow("note, Ctrl+V") << false << u"Ctrl+V"_s;
    QTest::newRow("note, Paste button") << false << u"Paste"_s;
    QTest::newRow("table, Ctrl+V") << true << u"Ctrl+V"_s;
    QTest::newRow("table, Paste button") << true << u"Paste"_s;
    // Cut takes nothing out of a note that cannot be saved either.
    QTest::newRow("note, Cut button") << false << u"Cut"_s;
    QTest::newRow("table, Cut button") << true << u"Cut"_s;
    QTest::newRow("table, Ctrl+X") << true << u"Ctrl+X"_s;
}

// Whatever the way in, a refused command must leave the note's text, the cell, the modified flag
// and the file as they were.
void EditCommandsTest::noteThatCannotBeSavedTakesNoPasteOrCut()
{
    QFETCH(bool, table);
    QFETCH(QString, command);
    FormFixture fx;
    if (table)
        writeTable(fx);
    else
        fx.writeFile(u"0-0.txt"_s, "locked text");
    // Comes after writeTable, which writes settings too, so that LockText is in the last settings
    // written for both kinds of note.
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\nLockText=1\n"_s);
    MainWindow &form = fx.start();
    activate(form);
    if (table) {
        clickCell(form, 1, 0);
    } else {
        form.ui().memo1->setFocus();
        // Gives Cut something to take and Paste something to replace; with no selection, Cut would
        // change nothing even in a note that can be saved.
        form.ui().memo1->selectAll();
    }
    const QByteArray before = fx.readFile(u"0-0.txt"_s);
    const QString text = form.ui().memo1->noteText();
    clipboard()->setText(u"pasted"_s);
    if (command == u"Paste"_s)
        form.actions().paste->trigger();
    else if (command == u"Cut"_s)
        form.actions().cut->trigger();
    else
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(command));
    // The note's text is compared for the table as well, since the table is kept as that text. A
    // plain note has no cells, so the next check expects an empty string there.
    QCOMPARE(form.ui().memo1->noteText(), text);
    QCOMPARE(cell(form, 0, 1), table ? u"apple"_s : QString());
    QVERIFY(!form.note().modified());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), before);
}

void EditCommandsTest::selectAllInTableViewSelectsTheText()
{
    FormFixture fx;
    writeTable(fx);
    MainWindow &form = fx.start();
    clickCell(form, 1, 1);
    form.actions().selectAll->trigger();
    // Sizes are compared and not the texts, because selectedText() gives each line break as U+2029
    // where noteText() has "\n". Both are one character, so equal sizes mean that everything is
    // selected.
    QCOMPARE(form.ui().memo1->textCursor().selectedText().size(), form.ui().memo1->noteText().size());
    QVERIFY(!form.note().modified());
}

// Compares the menu's actions by pointer and in order, so the menu must hold the very actions of
// the main window, with their shared enabled state, and not copies. Separators are left out and
// can be moved freely.
void EditCommandsTest::editorMenuHoldsTheCommands()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    const Actions &a = form.actions();
    QList<QAction *> commands;
    for (QAction *action : form.ui().PopupMenuEdit->actions())
        if (!action->isSeparator())
            commands << action;
    QCOMPARE(commands,
             (QList<QAction *>{a.undo, a.redo, a.cut, a.copy, a.paste, a.selectAll, a.showMenuBar, a.minView}));
    // With this policy Qt asks for a menu through a signal and does not open the text editor's
    // built-in one.
    QCOMPARE(form.ui().memo1->contextMenuPolicy(), Qt::CustomContextMenu);
}

QUILLMARK_TEST(EditCommandsTest)
#include "tst_editcommands.moc"
