// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Table notes through the real main window: the grid shows the note's cells, typing and the row
// and column commands reach the note file in the table's written form, and switching the view
// never changes a note that was not edited.

#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "table/tablecommands.h"
#include "table/tablemodel.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Shorthand for the one grid widget of the window; it is shared by all table notes, so what it
// shows depends on the current tab.
TableGrid *gridOf(MainWindow &form)
{
    return form.ui().TableStringGrid1;
}

// Text and grid are pages of one stacked widget, so the current page tells which view the note is
// in.
bool gridShown(MainWindow &form)
{
    return form.ui().viewingPanel->currentWidget() == gridOf(form);
}

// Goes through the model's header data, because the header line of a note is not a row of the
// model. The list has one text for each column, empty ones included.
QStringList header(MainWindow &form)
{
    QStringList texts;
    const QAbstractItemModel *model = gridOf(form)->model();
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
}

// Rows here are counted as in table::Grid, where row 0 is the header; row 1 is the first data row
// and equals row 0 of the Qt model.
QStringList rowTexts(MainWindow &form, int gridRow)
{
    QStringList texts;
    const table::Grid &grid = gridOf(form)->tableModel()->grid();
    for (int c = 0; c < grid.columnCount(); ++c)
        texts << grid.cell(c, gridRow);
    return texts;
}

// Finds an action by its object name, so a data row can name the command as a string. A wrong name
// gives a warning and null, and the callers check for null before using it.
QAction *action(MainWindow &form, const QString &name)
{
    auto *found = form.findChild<QAction *>(name);
    if (!found)
        qWarning("no action %s", qPrintable(name));
    return found;
}

// Joins lines the way note files are written.
QByteArray crlf(const QStringList &lines)
{
    // toLatin1 cannot hold characters beyond Latin-1, so lines passed in here must stay within
    // that range.
    return lines.join(u"\r\n"_s).toLatin1();
}

// The line written between two rows, and between the header and the first row. Notes read from
// disk may carry other text around the ten underscores.
const QString Sep = u"__________"_s;
} // namespace

// A slot writes a tab list and notes, starts the window, then clicks and types in the grid as a
// user would. A tab name ending in "#" makes a note open as a table. Most checks then click
// another tab, since leaving a modified note writes it, and compare the file with the table's
// written form. Note the argument orders: clickCell takes row before column, cell takes column
// before row. The one state kept between slots is the double-click time.
class TableViewTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void gridShowsTheNote_data();
    void gridShowsTheNote();
    void typingMarksModifiedAtOnceAndGrowsTheLastRow();
    void switchingTabWhileACellIsOpenKeepsTheTypedText();
    void editOfALinkedTableGoesToTheLinkTarget();
    void savingKeepsTheFocusedCell_data();
    void savingKeepsTheFocusedCell();
    void escapeRestoresTheTextOfTheLastClick();
    void undoValueBelongsToTheClickedCell_data();
    void undoValueBelongsToTheClickedCell();
    void switchingAnUneditedNoteToTableAndBackChangesNoFile();
    void noteEditedAsTextIsWrittenAsTableAfterSwitching();
    void switchingOffKeepsANameWithoutHash();
    void addTableNoteAsksTheNameAndShowsAnEmptyGrid();
    void addTableNoteCancelledAddsNothing();
    void rowAndColumnCommands_data();
    void rowAndColumnCommands();
    void copiedRowPastesAsColumn();
    void cutOnlyRowKeepsTwoRowsAndPastesInAnotherNote();
    void pasteWithEmptyClipboardOnlyMarksModified_data();
    void pasteWithEmptyClipboardOnlyMarksModified();
    void copiesLeaveTheNoteUnmodified_data();
    void copiesLeaveTheNoteUnmodified();
    void commandsAreEnabledOnlyInTableView();
    void columnsWidenForLongTextsOnly_data();
    void columnsWidenForLongTextsOnly();
    void headerRowFollowsTheGridFont();
    void largeTableSavesBackAfterOneEdit();

private:
    // The interval in force before the first test, kept so that cleanupTestCase can put it back.
    int m_doubleClickTime = 0;
};

void TableViewTest::initTestCase()
{
    // A click on the selected cell opens its editor once the double-click time has passed, and
    // these tests click cells by the dozen: a short time, as a user may set, keeps them quick.
    m_doubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(100);
}

// The interval is an application-wide hint and not part of this class, so it would stay at 100 for
// whatever runs afterwards.
void TableViewTest::cleanupTestCase()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_doubleClickTime);
}

// In the size panel Lines counts the header, so two data rows read as 3. The first two columns of
// data are the texts expected in the header and in the rows, with empty cells written out.
void TableViewTest::gridShowsTheNote_data()
{
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("sizePanel");

    QTest::newRow("empty note") << QByteArray() << QStringList{{}, {}, {}}
                                << QList<QStringList>{{{}, {}, {}}, {{}, {}, {}}} << u"Lines:   3   Cols:   3"_s;
    // The empty line between "Cake" and "5" is an empty cell of its own, so 5 lands in the third
    // column and not in the second.
    QTest::newRow("header and two rows")
        << QByteArray("Item\r\nPrice\r\n__________\r\nTea\r\n2\r\n__________\r\nCake\r\n\r\n5")
        << QStringList{u"Item"_s, u"Price"_s, {}} << QList<QStringList>{{u"Tea"_s, u"2"_s, {}}, {u"Cake"_s, {}, u"5"_s}}
        << u"Lines:   3   Cols:   3"_s;
    // Without a separator line the whole note is the header; two empty data rows are still shown,
    // as for an empty note.
    QTest::newRow("header only keeps two empty rows")
        << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s, {}} << QList<QStringList>{{{}, {}, {}}, {{}, {}, {}}}
        << u"Lines:   3   Cols:   3"_s;
    // Ten underscores inside other text separate as well. The row has three cells against one in
    // the header, and the grid grows to four columns, leaving one empty at the end.
    QTest::newRow("separator with text and a longer row")
        << QByteArray("k\r\nnotes __________ more\r\n1\r\n2\r\n3") << QStringList{u"k"_s, {}, {}, {}}
        << QList<QStringList>{{u"1"_s, u"2"_s, u"3"_s, {}}} << u"Lines:   2   Cols:   4"_s;
}

void TableViewTest::gridShowsTheNote()
{
    QFETCH(QByteArray, note);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, sizePanel);

    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\nplain\r\n");
    // The empty case leaves the file out altogether, so it also covers a tab that has no note file
    // yet.
    if (!note.isEmpty())
        fx.writeFile(u"0-0.txt"_s, note);
    MainWindow &form = fx.start();
    QVERIFY(gridShown(form));
    QVERIFY(form.actions().showNoteAsTable->isChecked());
    QVERIFY(!gridOf(form)->horizontalHeader()->isHidden());
    // The fetched variable named header hides the helper function, hence the leading "::".
    QCOMPARE(::header(form), header);
    // The header row is no row of the model: it can be neither selected nor typed into.
    QCOMPARE(gridOf(form)->model()->rowCount(), rows.size());
    // Expected row r is row r + 1 of table::Grid, because its row 0 is the header.
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rowTexts(form, r + 1), rows[r]);
    QCOMPARE(panel(form, 4), u"TABLE NOTE"_s);
    QCOMPARE(panel(form, 5), u"0-0.txt"_s);
    QCOMPARE(panel(form, 1), sizePanel);
    // The position panel shows the grid row, in which the first data row is 1, and the column
    // counted from 1: the focus starts in the first data cell.
    QCOMPARE(panel(form, 0), u"    1  :   1"_s);
    QVERIFY(panel(form, 2).isEmpty());

    clickTab(form, 1);
    QVERIFY(!gridShown(form));
    QCOMPARE(panel(form, 4), u"SIMPLE NOTE"_s);
    // The note was shown, left and closed without an edit, so its bytes have to be the ones
    // written at the start.
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), note);
}

void TableViewTest::typingMarksModifiedAtOnceAndGrowsTheLastRow()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Empty#\r\nplain\r\n");
    MainWindow &form = fx.start();
    activate(form);
    QCOMPARE(gridOf(form)->model()->rowCount(), 2);

    clickCell(form, 1, 0);
    // Selecting a cell is no edit; the flag may change with the first typed character and not
    // before.
    QVERIFY(!form.note().modified());
    // No Enter has followed yet: the flag, the panel and the Save action must react while the cell
    // editor is still open.
    typeInGrid(u"A"_s);
    QVERIFY(form.note().modified());
    QCOMPARE(panel(form, 2), u"Modified"_s);
    QVERIFY(form.actions().save->isEnabled());
    QCOMPARE(gridOf(form)->model()->rowCount(), 2); // row 1 is not the last row
    typeInGrid(u"nn"_s);
    pressKey(Qt::Key_Return);
    // Column 0, row 1: the arguments come in the other order than in clickCell above.
    QCOMPARE(cell(form, 0, 1), u"Ann"_s);

    // The first character typed into the last row already offers a new row below it.
    clickCell(form, 2, 1);
    typeInGrid(u"B"_s);
    QCOMPARE(gridOf(form)->model()->rowCount(), 3);
    typeInGrid(u"ob"_s);
    // Growth happens once for the edit. Row 2 is no longer the last one, so further characters add
    // nothing.
    QCOMPARE(gridOf(form)->model()->rowCount(), 3);
    pressKey(Qt::Key_Return);
    QCOMPARE(cell(form, 1, 2), u"Bob"_s);

    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    // Empty cells at the end of a row are not written, so "Ann" stands alone; the empty cell
    // before "Bob" has to be written, or Bob would move to the first column. The row added below
    // becomes one empty line.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({{}, Sep, u"Ann"_s, Sep, {}, u"Bob"_s, Sep, {}}));
    QVERIFY(!form.note().modified());

    clickTab(form, 0);
    // Read back, the empty header line is one cell: two columns.
    QCOMPARE(rowTexts(form, 1), (QStringList{u"Ann"_s, {}}));
    QCOMPARE(rowTexts(form, 2), (QStringList{{}, u"Bob"_s}));
    // The empty last row was written as a line of its own, so it comes back as the third row.
    QCOMPARE(gridOf(form)->model()->rowCount(), 3);
    QVERIFY(!form.note().modified());
}

void TableViewTest::savingKeepsTheFocusedCell_data()
{
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<bool>("cellOpen");
    QTest::addColumn<QByteArray>("saved");
    // The common start ends after "Tea"; each data row goes on with the price of Tea, which is 7
    // where that cell was edited and 2 where it was not.
    const QByteArray start = "Item\r\nPrice\r\n__________\r\nTea\r\n";
    QTest::newRow("cell closed") << 1 << false << (start + "7\r\n__________\r\nCake\r\n5");
    QTest::newRow("cell still being edited") << 1 << true << (start + "7\r\n__________\r\nCake\r\n5");
    // Typing into the last row has added an empty row below it.
    QTest::newRow("last row") << 2 << true << (start + "2\r\n__________\r\nCake\r\n7\r\n__________\r\n");
}

// Saves with Ctrl+S while the cell is either closed or still open, and checks that the file gets
// the typed text in both cases and that the focus stays in its cell.
void TableViewTest::savingKeepsTheFocusedCell()
{
    QFETCH(int, gridRow);
    QFETCH(bool, cellOpen);
    QFETCH(QByteArray, saved);
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, "Item\r\nPrice\r\n__________\r\nTea\r\n2\r\n__________\r\nCake\r\n5");
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, gridRow, 1);
    typeInGrid(u"7"_s);
    // Enter closes the cell editor; without it the 7 exists only in the open editor when the save
    // begins.
    if (!cellOpen)
        pressKey(Qt::Key_Return);
    const QModelIndex before = gridOf(form)->currentIndex();
    // Column 1 is shown as 2, while the grid row is shown as it is.
    const QString cursorPanel = u"    %1  :   2"_s.arg(gridRow);
    QCOMPARE(panel(form, 0), cursorPanel);

    // Ctrl+S where the keyboard focus is, as the user presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), saved);
    QVERIFY(!form.note().modified());
    // A save that filled the grid again would lose the current cell, so the index from before must
    // still hold.
    QCOMPARE(gridOf(form)->currentIndex(), before);
    QCOMPARE(panel(form, 0), cursorPanel);
    // An open cell stays open: typing goes on where it was.
    if (cellOpen) {
        typeInGrid(u"8"_s);
        pressKey(Qt::Key_Return);
        // The 8 is added behind the saved 7. Had the save closed the editor, typing would have
        // opened the cell anew and replaced its text with "8".
        QCOMPARE(cell(form, 1, gridRow), u"78"_s);
        // The save cleared the flag, and this new edit has to set it again.
        QVERIFY(form.note().modified());
    }
}

// The open cell must hand its text over while the old note is still the current one; otherwise the
// edit would be lost or be counted to the note shown next.
void TableViewTest::switchingTabWhileACellIsOpenKeepsTheTypedText()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "People#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, "Name\r\n__________\r\nold");
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, 1, 0);
    typeInGrid(u"new"_s);
    // No Enter: the user clicks the next tab straight away.
    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    // "old" was in the last row, so typing there added an empty row, which appears as a final
    // separator and an empty line.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({u"Name"_s, Sep, u"new"_s, Sep, {}}));
    // The note shown next was not touched.
    QVERIFY(!form.note().modified());
    QVERIFY(panel(form, 2).isEmpty());
    fx.close();
    // The plain note had no file and was not edited. A file made here would mean that the table's
    // edit had reached the wrong note.
    QVERIFY(!fx.exists(u"0-1.txt"_s));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({u"Name"_s, Sep, u"new"_s, Sep, {}}));
}

void TableViewTest::editOfALinkedTableGoesToTheLinkTarget()
{
    FormFixture fx;
    // A folder of its own for the linked file, outside the notebook; it is deleted when the
    // variable goes out of scope.
    QTemporaryDir outside;
    const QString target = outside.filePath(u"people.txt"_s);
    writeFile(target, "Name\r\n__________\r\nold");
    fx.writeFile(u"tab0.tbs"_s, "People#\r\nplain\r\n");
    // The note's own file holds nothing but the link line; the table is read from the file it
    // names.
    fx.writeFile(u"0-0.txt"_s, "#FILELINK=" + target.toUtf8());
    MainWindow &form = fx.start();
    activate(form);
    // Fixed before the edit, so a later failure can be told apart from a link that was not
    // recognised.
    QCOMPARE(form.note().saveTarget(), SaveTarget::Link);
    QCOMPARE(cell(form, 0, 1), u"old"_s);
    clickCell(form, 1, 0);
    typeInGrid(u"new"_s);
    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    // The grid's edit reaches the file the note names; the note keeps naming it.
    QCOMPARE(readFile(target), crlf({u"Name"_s, Sep, u"new"_s, Sep, {}}));
    // Writing the table here would destroy the link, so the line must be the same after the save.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), "#FILELINK=" + target.toUtf8());
}

// The text that Esc restores is taken at a click and not when an editor opens. A finished edit
// therefore does not replace it, and a later Esc can go back over several edits.
void TableViewTest::escapeRestoresTheTextOfTheLastClick()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "People#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, "Name\r\n__________\r\nold\r\n__________\r\nother");
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, 1, 0);
    typeInGrid(u"first"_s);
    pressKey(Qt::Key_Return);
    QCOMPARE(cell(form, 0, 1), u"first"_s);
    // A second edit without a click in between: Esc goes back to the text of the click.
    typeInGrid(u"second"_s);
    pressKey(Qt::Key_Escape);
    // The cell held "first" when this edit began, but the click saw "old", and that is what
    // returns.
    QCOMPARE(cell(form, 0, 1), u"old"_s);
    QCOMPARE(cell(form, 0, 2), u"other"_s);

    // A new click takes the cell's text of that moment.
    clickCell(form, 2, 0);
    typeInGrid(u"x"_s);
    pressKey(Qt::Key_Return);
    // Enter has stored "x", yet the value remembered for Esc is still the "other" seen by the
    // click.
    QCOMPARE(cell(form, 0, 2), u"x"_s);
    typeInGrid(u"y"_s);
    pressKey(Qt::Key_Escape);
    QCOMPARE(cell(form, 0, 2), u"other"_s);

    clickTab(form, 1);
    // Typing into the last row added a row; the cells are back as they were.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({u"Name"_s, Sep, u"old"_s, Sep, u"other"_s, Sep, {}}));
}

// The remembered text must apply to the clicked cell alone. Each case clicks a cell, then puts
// another cell under the focus by moving, by changing the note or by inserting a row, and asks for
// the old text back.
void TableViewTest::undoValueBelongsToTheClickedCell_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QByteArray>("written");

    // The same bytes as the file has at the start: for the first three cases nothing may have
    // changed.
    const QByteArray people = crlf({u"Name"_s, Sep, u"Alice"_s, Sep, u"Bob"_s});
    // Each step: c click on Alice, b click on Bob, d Down key, e Esc key, u Undo, t to the other table note (its
    // first cell focused, in the place of Alice), i Insert Blank Row.
    QTest::newRow("Esc after moving down") << u"cde"_s << people;
    QTest::newRow("Undo after moving down") << u"cdu"_s << people;
    // Here the focus lands on Carol, at the same row and column of the other note; the comparison
    // of 0-1.txt at the end of the test shows whether Alice got there.
    QTest::newRow("Esc after another note was shown") << u"cte"_s << people;
    // The click remembers "Bob" in row 2; the inserted row then takes number 2 and Bob moves to 3.
    // Esc must leave the new row empty, although it has the number that was clicked.
    QTest::newRow("Esc in the row inserted at the clicked cell")
        << u"bie"_s << crlf({u"Name"_s, Sep, u"Alice"_s, Sep, {}, Sep, u"Bob"_s});
}

void TableViewTest::undoValueBelongsToTheClickedCell()
{
    QFETCH(QString, steps);
    QFETCH(QByteArray, written);
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "People#\r\nOthers#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, "Name\r\n__________\r\nAlice\r\n__________\r\nBob");
    fx.writeFile(u"0-1.txt"_s, "Name\r\n__________\r\nCarol\r\n__________\r\nDave");
    MainWindow &form = fx.start();
    activate(form);
    // Carries out the letters from left to right, so the order within the string is the order of
    // the user's actions.
    for (const QChar step : steps) {
        switch (step.unicode()) {
        case 'c':
            clickCell(form, 1, 0);
            break;
        case 'b':
            clickCell(form, 2, 0);
            break;
        case 'd':
            pressKey(Qt::Key_Down);
            break;
        case 'e':
            pressKey(Qt::Key_Escape);
            break;
        case 'u':
            form.actions().undo->trigger();
            break;
        case 't':
            clickTab(form, 1);
            // The click went to the tab row, so the grid is given the focus here to make its cell
            // the place where the next key acts.
            gridOf(form)->setFocus();
            break;
        case 'i':
            // Inserts above the focused row, which after a "b" step is Bob's row.
            form.actions().insertBlankRow->trigger();
            break;
        }
    }
    // Leaving for the plain note makes a modified table note write its file; an unmodified one
    // keeps its bytes.
    clickTab(form, 2);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), written);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("Name\r\n__________\r\nCarol\r\n__________\r\nDave"));
}

void TableViewTest::switchingAnUneditedNoteToTableAndBackChangesNoFile()
{
    FormFixture fx;
    // Not in the table's written form: any rewrite would show.
    const QByteArray original("a\nb\r\nnotes __________ more\r\nc\r\n\r\n");
    fx.writeFile(u"tab0.tbs"_s, "plain\r\nother\r\n");
    fx.writeFile(u"0-0.txt"_s, original);
    MainWindow &form = fx.start();
    activate(form);
    QCOMPARE(panel(form, 4), u"SIMPLE NOTE"_s);
    // Kept for comparison with the text view after the round trip through the grid.
    const QString text = form.ui().memo1->noteText();

    QTest::keyClick(form.ui().memo1, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(form.actions().showNoteAsTable->isChecked());
    QVERIFY(gridShown(form));
    // Switching the view is recorded in the tab's name: the "#" is added in the tab row and in
    // tab0.tbs at once, without waiting for a save.
    QCOMPARE(form.ui().tabRow->tabText(0), u"plain#"_s);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("plain#\r\nother\r\n"));
    QCOMPARE(panel(form, 4), u"TABLE NOTE"_s);
    QCOMPARE(panel(form, 5), u"0-0.txt"_s);
    // The rows are the header "a", "b" and one of "c" with two empty cells, from the two line ends
    // that close the note: three columns and two lines with the header.
    QCOMPARE(panel(form, 1), u"Lines:   2   Cols:   3"_s);
    QCOMPARE(header(form), (QStringList{u"a"_s, u"b"_s, {}}));
    QCOMPARE(rowTexts(form, 1), (QStringList{u"c"_s, {}, {}}));
    QVERIFY(!form.note().modified());
    QVERIFY(panel(form, 2).isEmpty());

    // The editor is now on a hidden page, so the second Ctrl+T goes to whatever has the focus, as
    // it would from the keyboard. The null check comes first because keyClick needs a widget.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!form.actions().showNoteAsTable->isChecked());
    QVERIFY(!gridShown(form));
    QCOMPARE(form.ui().tabRow->tabText(0), u"plain"_s);
    // Switching back takes the "#" off again, in the file too.
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("plain\r\nother\r\n"));
    QCOMPARE(panel(form, 4), u"SIMPLE NOTE"_s);
    QCOMPARE(form.ui().memo1->noteText(), text);
    QVERIFY(!form.note().modified());

    // Leaving the note and closing the window are the two moments at which a save could happen, so
    // the bytes are compared after each.
    clickTab(form, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), original);
    clickTab(form, 0);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), original);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("plain\r\nother\r\n"));
}

void TableViewTest::noteEditedAsTextIsWrittenAsTableAfterSwitching()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "plain\r\nother\r\n");
    fx.writeFile(u"0-0.txt"_s, "a\r\nnotes __________ more\r\n");
    MainWindow &form = fx.start();
    // The note ends with a line end, so the caret goes to the empty line below the separator and
    // "c" becomes the first data row.
    form.ui().memo1->moveCursor(QTextCursor::End);
    typeText(form.ui().memo1, u"c"_s);
    form.actions().showNoteAsTable->trigger();
    QVERIFY(gridShown(form));
    QCOMPARE(rowTexts(form, 1), (QStringList{u"c"_s, {}}));
    clickTab(form, 1);
    // The edit made as text is still unsaved after the switch, so leaving writes the note, now in
    // table form: the text around the underscores is gone and no line end follows "c".
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({u"a"_s, Sep, u"c"_s}));
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("plain#\r\nother\r\n"));
    clickTab(form, 0);
    QVERIFY(gridShown(form));
    QCOMPARE(panel(form, 4), u"TABLE NOTE"_s);
}

// Switching the table view off removes a "#" from the name. Where there is none, the name must
// stay whole and not lose its last letter.
void TableViewTest::switchingOffKeepsANameWithoutHash()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "People#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, "Name\r\n__________\r\nAlice");
    MainWindow &form = fx.start();
    // Renamed without its "#", the note stays a table until it is shown again.
    fx.prompts.answerText(u"People"_s);
    form.actions().renameTab->trigger();
    // The rename alone does not change the view, so there is still a table to switch off.
    QVERIFY(gridShown(form));
    form.actions().showNoteAsTable->trigger();
    QVERIFY(!gridShown(form));
    QCOMPARE(form.ui().tabRow->tabText(0), u"People"_s);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("People\r\nplain\r\n"));
    QCOMPARE(form.ui().memo1->noteText(), u"Name\n__________\nAlice"_s);
}

void TableViewTest::addTableNoteAsksTheNameAndShowsAnEmptyGrid()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    // Unsaved text in the first note, which has to reach 0-0.txt before the new tab takes over the
    // view.
    typeText(form.ui().memo1, u"kept"_s);
    fx.prompts.answerText(u"Costs"_s);
    form.actions().addTableNote->trigger();

    const auto inputs = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs[0].caption, u"Add New Tab"_s);
    QCOMPARE(inputs[0].text, u"Enter the Name of the new Tab"_s);
    QCOMPARE(inputs[0].value, u"tab4"_s);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("kept"));
    // The answer was "Costs"; the command adds the "#" itself, and that makes the note open as a
    // table later.
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("note1\r\nnote2\r\n...\r\nCosts#\r\n"));
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"note1"_s, u"note2"_s, u"..."_s, u"Costs#"_s}));
    QCOMPARE(form.position().currentTab, 3);
    QCOMPARE(form.ui().tabRow->currentIndex(), 3);

    QVERIFY(gridShown(form));
    QVERIFY(form.actions().showNoteAsTable->isChecked());
    QCOMPARE(gridOf(form)->model()->rowCount(), 2);
    QCOMPARE(header(form), (QStringList{{}, {}, {}}));
    QCOMPARE(rowTexts(form, 1), (QStringList{{}, {}, {}}));
    QCOMPARE(rowTexts(form, 2), (QStringList{{}, {}, {}}));
    QCOMPARE(panel(form, 4), u"TABLE NOTE"_s);
    QCOMPARE(panel(form, 5), u"0-3.txt"_s);
    QCOMPARE(panel(form, 1), u"Lines:   3   Cols:   3"_s);
    QVERIFY(!form.note().modified());
    QVERIFY(fx.prompts.failures().isEmpty());

    // Leaving the untouched new note writes nothing for it.
    clickTab(form, 0);
    QVERIFY(!fx.exists(u"0-3.txt"_s));
    // With no file on disk, the "#" in the name is enough to bring the grid back.
    clickTab(form, 3);
    QVERIFY(gridShown(form));
}

void TableViewTest::addTableNoteCancelledAddsNothing()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    fx.prompts.cancelText();
    form.actions().addTableNote->trigger();
    // The name was asked for once, so it is the cancelled answer that stopped the command, and not
    // a command that did nothing.
    QCOMPARE(fx.prompts.askedOfKind(u"input"_s).size(), 1);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("note1\r\nnote2\r\n...\r\n"));
    QCOMPARE(form.ui().tabRow->count(), 3);
    QCOMPARE(form.position().currentTab, 0);
    QVERIFY(!gridShown(form));
    QVERIFY(!form.actions().showNoteAsTable->isChecked());
}

// Covers the commands that change the shape of the grid. An added blank column shows in the panel
// as Cols: 4 but not in the file, because empty cells at the end of a row are not written.
void TableViewTest::rowAndColumnCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("sizePanel");

    // The note below as a grid:  H0 H1 ''  /  a b ''  /  c d ''
    QTest::newRow("add blank column writes the same text")
        << u"AddBlankColumn1"_s << 1 << 0 << crlf({u"H0"_s, u"H1"_s, Sep, u"a"_s, u"b"_s, Sep, u"c"_s, u"d"_s})
        << u"Lines:   3   Cols:   4"_s;
    // An added row is written even though it is empty: it becomes a separator followed by one
    // empty line.
    QTest::newRow("add blank row") << u"AddBlankRow1"_s << 1 << 0
                                   << crlf({u"H0"_s, u"H1"_s, Sep, u"a"_s, u"b"_s, Sep, u"c"_s, u"d"_s, Sep, {}})
                                   << u"Lines:   4   Cols:   3"_s;
    // An empty column in front must be written, as an empty first line in the header and in both
    // rows, or the cells would slide back to the left when read again.
    QTest::newRow("insert column at 0 moves the header too")
        << u"InsertBlankColumn1"_s << 1 << 0
        << crlf({{}, u"H0"_s, u"H1"_s, Sep, {}, u"a"_s, u"b"_s, Sep, {}, u"c"_s, u"d"_s})
        << u"Lines:   3   Cols:   4"_s;
    // The row goes in above the clicked one: "c", "d" moves from row 2 to row 3.
    QTest::newRow("insert row at 2") << u"InsertBlankRow1"_s << 2 << 1
                                     << crlf({u"H0"_s, u"H1"_s, Sep, u"a"_s, u"b"_s, Sep, {}, Sep, u"c"_s, u"d"_s})
                                     << u"Lines:   4   Cols:   3"_s;
    // The column goes out of the header as well as out of the rows, so H0 disappears together with
    // a and c.
    QTest::newRow("cut column 0") << u"CutColumn2"_s << 2 << 0 << crlf({u"H1"_s, Sep, u"b"_s, Sep, u"d"_s})
                                  << u"Lines:   3   Cols:   2"_s;
    QTest::newRow("cut column 1") << u"CutColumn2"_s << 1 << 1 << crlf({u"H0"_s, Sep, u"a"_s, Sep, u"c"_s})
                                  << u"Lines:   3   Cols:   2"_s;
    QTest::newRow("cut row 1") << u"CutRow2"_s << 1 << 1 << crlf({u"H0"_s, u"H1"_s, Sep, u"c"_s, u"d"_s})
                               << u"Lines:   2   Cols:   3"_s;
}

void TableViewTest::rowAndColumnCommands()
{
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QByteArray, written);
    QFETCH(QString, sizePanel);

    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Grid#\r\nplain\r\n");
    // LF line ends: only a save writes CR LF.
    fx.writeFile(u"0-0.txt"_s, "H0\nH1\n__________\na\nb\n__________\nc\nd");
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, row, column);
    // The action is looked up by name, so a data row can also be used for another command that
    // changes the grid.
    QAction *act = action(form, command);
    QVERIFY(act);
    QVERIFY(act->isEnabled());
    act->trigger();
    // Holds for the blank column too, whose written cells are the same as before: the flag follows
    // the command and not a comparison of texts.
    QVERIFY(form.note().modified());
    QCOMPARE(panel(form, 2), u"Modified"_s);
    QVERIFY(form.actions().save->isEnabled());
    QCOMPARE(panel(form, 1), sizePanel);
    clickTab(form, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), written);
}

// Rows and columns use one clipboard, a plain list of texts. A copied row can therefore be pasted
// as a column, filling it from the header downwards.
void TableViewTest::copiedRowPastesAsColumn()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Grid#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, crlf({u"H0"_s, u"H1"_s, Sep, u"a"_s, u"b"_s, Sep, u"r2a"_s, u"r2b"_s, Sep, u"r3a"_s,
                                     u"r3b"_s, Sep, u"r4a"_s, u"r4b"_s}));
    MainWindow &form = fx.start();
    activate(form);
    QCOMPARE(panel(form, 1), u"Lines:   5   Cols:   3"_s);
    clickCell(form, 1, 0);
    // Copies "a", "b" and the empty third cell: three texts, which is fewer than the five lines of
    // the grid.
    form.actions().copyRow->trigger();
    QVERIFY(!form.note().modified());
    // Picks the target column, 1. The row clicked does not shift the paste, which begins at the
    // header.
    clickCell(form, 3, 1);
    form.actions().pasteColumn->trigger();
    QVERIFY(form.note().modified());
    QCOMPARE(header(form), (QStringList{u"H0"_s, u"a"_s, {}}));
    QCOMPARE(rowTexts(form, 1), (QStringList{u"a"_s, u"b"_s, {}}));
    // The third text of the clipboard is empty and overwrites "r2b". Rows 3 and 4 lie beyond the
    // three texts and keep theirs.
    QCOMPARE(rowTexts(form, 2), (QStringList{u"r2a"_s, {}, {}}));
    QCOMPARE(rowTexts(form, 3), (QStringList{u"r3a"_s, u"r3b"_s, {}}));
    QCOMPARE(rowTexts(form, 4), (QStringList{u"r4a"_s, u"r4b"_s, {}}));
    // The focus stays where it was.
    QCOMPARE(panel(form, 0), u"    3  :   2"_s);
    clickTab(form, 1);
    // With its second cell emptied, row 2 is written as "r2a" alone.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({u"H0"_s, u"a"_s, Sep, u"a"_s, u"b"_s, Sep, u"r2a"_s, Sep, u"r3a"_s,
                                              u"r3b"_s, Sep, u"r4a"_s, u"r4b"_s}));
}

// A table keeps at least one data row: cutting the sole one empties it instead of removing it.
// With the header that makes the two lines shown in the panel.
void TableViewTest::cutOnlyRowKeepsTwoRowsAndPastesInAnotherNote()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "One#\r\nTwo#\r\n");
    fx.writeFile(u"0-0.txt"_s, "H\r\n__________\r\nx\r\ny");
    fx.writeFile(u"0-1.txt"_s, "K\r\n__________\r\nold");
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, 1, 1);
    form.actions().cutRow->trigger();
    QVERIFY(form.note().modified());
    QCOMPARE(gridOf(form)->model()->rowCount(), 1);
    QCOMPARE(rowTexts(form, 1), (QStringList{{}, {}}));
    QCOMPARE(panel(form, 1), u"Lines:   2   Cols:   2"_s);

    // The row clipboard outlives the note it was cut from.
    clickTab(form, 1);
    // The emptied row remains in the file as one empty line after the separator.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({u"H"_s, Sep, {}}));
    clickCell(form, 1, 0);
    form.actions().pasteRow->trigger();
    // Pasting overwrites the focused row, so "old" is gone and no row was added; the two columns
    // have room for both texts.
    QCOMPARE(rowTexts(form, 1), (QStringList{u"x"_s, u"y"_s}));
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), crlf({u"K"_s, Sep, u"x"_s, u"y"_s}));
}

void TableViewTest::pasteWithEmptyClipboardOnlyMarksModified_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("paste row") << u"PasteRow2"_s;
    QTest::newRow("paste column") << u"PasteColumn2"_s;
}

void TableViewTest::pasteWithEmptyClipboardOnlyMarksModified()
{
    QFETCH(QString, command);
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Grid#\r\nplain\r\n");
    // The separator has text around it and the lines end in LF, so a rewrite shows in the bytes
    // even though the cells are the same.
    fx.writeFile(u"0-0.txt"_s, "H\nnotes __________ more\nx");
    MainWindow &form = fx.start();
    activate(form);
    // The case depends on nothing having been copied or cut yet in this window.
    QVERIFY(form.tables().rowClipboard().isEmpty());
    clickCell(form, 1, 0);
    QAction *act = action(form, command);
    QVERIFY(act);
    act->trigger();
    // The command sets the flag without looking at whether there was anything to paste.
    QVERIFY(form.note().modified());
    QCOMPARE(panel(form, 2), u"Modified"_s);
    QCOMPARE(header(form), (QStringList{u"H"_s, {}}));
    QCOMPARE(rowTexts(form, 1), (QStringList{u"x"_s, {}}));
    clickTab(form, 1);
    // Written because modified; the cells are what they were.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf({u"H"_s, Sep, u"x"_s}));
}

void TableViewTest::copiesLeaveTheNoteUnmodified_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("copied");
    // A copied row includes the empty cell in the grid's last column.
    QTest::newRow("copy row") << u"CopyRow2"_s << 0 << QStringList{u"a"_s, u"b"_s, {}};
    // A copied column begins with the header text, so it has one text more than there are data
    // rows.
    QTest::newRow("copy column") << u"CopyColumn2"_s << 1 << QStringList{u"H1"_s, u"b"_s, u"d"_s};
}

void TableViewTest::copiesLeaveTheNoteUnmodified()
{
    QFETCH(QString, command);
    QFETCH(int, column);
    QFETCH(QStringList, copied);
    FormFixture fx;
    // LF line ends make any write of this note visible, since saving would put CR LF there.
    const QByteArray original("H0\nH1\n__________\na\nb\n__________\nc\nd");
    fx.writeFile(u"tab0.tbs"_s, "Grid#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, original);
    MainWindow &form = fx.start();
    activate(form);
    clickCell(form, 1, column);
    QAction *act = action(form, command);
    QVERIFY(act);
    act->trigger();
    QCOMPARE(form.tables().rowClipboard(), copied);
    QVERIFY(!form.note().modified());
    QVERIFY(panel(form, 2).isEmpty());
    // Save being disabled is checked as well as the flag, because the user sees the action.
    QVERIFY(!form.actions().save->isEnabled());
    clickTab(form, 1);
    clickTab(form, 0);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), original);
}

void TableViewTest::commandsAreEnabledOnlyInTableView()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "plain\r\nGrid#\r\n");
    fx.writeFile(u"0-1.txt"_s, "H\r\n__________\r\nx");
    MainWindow &form = fx.start();
    const QList<QAction *> commands = form.actions().tableCommands();
    QCOMPARE(commands.size(), 10);
    // Counts afresh at each call; the list is captured by reference and outlives the lambda.
    auto enabledCount = [&commands] {
        return std::count_if(commands.begin(), commands.end(), [](QAction *a) { return a->isEnabled(); });
    };
    QCOMPARE(enabledCount(), 0);
    // These two lead into the table view, so they have to work from a text note, unlike the ten
    // commands counted above.
    QVERIFY(form.actions().showNoteAsTable->isEnabled());
    QVERIFY(form.actions().addTableNote->isEnabled());
    QVERIFY(!form.actions().helpOnTables->isEnabled());

    // A disabled command does nothing to a text note.
    typeText(form.ui().memo1, u"text"_s);
    // QAction::trigger does nothing on a disabled action, so the text has to stay as typed.
    form.actions().addBlankRow->trigger();
    QCOMPARE(form.ui().memo1->noteText(), u"text"_s);

    clickTab(form, 1);
    QCOMPARE(enabledCount(), 10);
    clickTab(form, 0);
    QCOMPARE(enabledCount(), 0);
    // The enabled state must follow a switch of the view within one note as well as a change of
    // tab.
    form.actions().showNoteAsTable->trigger();
    QCOMPARE(enabledCount(), 10);
    form.actions().showNoteAsTable->trigger();
    QCOMPARE(enabledCount(), 0);
    QVERIFY(!form.actions().helpOnTables->isEnabled());
}

void TableViewTest::columnsWidenForLongTextsOnly_data()
{
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<int>("wideColumn");
    QTest::newRow("long text in a row") << QByteArray("Name\r\nPhone\r\n__________\r\nAnn\r\nTelephone number") << 1;
    // The header takes part in the width: its long text widens column 0 although the cells below
    // it are short.
    QTest::newRow("long text in the header") << QByteArray("Telephone number\r\nx\r\n__________\r\n555\r\nAnn") << 0;
}

void TableViewTest::columnsWidenForLongTextsOnly()
{
    QFETCH(QByteArray, note);
    QFETCH(int, wideColumn);
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Wide#\r\nNarrow#\r\n");
    fx.writeFile(u"0-0.txt"_s, note);
    fx.writeFile(u"0-1.txt"_s, "a\r\nb\r\n__________\r\nc\r\nd");
    MainWindow &form = fx.start();
    TableGrid *grid = gridOf(form);
    QHeaderView *columns = grid->horizontalHeader();
    // An item view draws a cell's text inside this margin on either side; the column leaves the
    // text its 5 pixels beyond what showing it whole takes.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int textWidth = QFontMetrics(grid->font()).horizontalAdvance(u"Telephone number"_s);
    // Guards the test itself: with a very narrow font the long text would fit into 64 pixels and
    // widening could not be told from the default.
    QVERIFY2(textWidth + 5 > 64, "the long text must be wider than a default column");
    QCOMPARE(columns->count(), 3);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(columns->sectionSize(c), c == wideColumn ? textWidth + margin + 5 : 64);

    // Every fill starts from 64 again.
    clickTab(form, 1);
    QCOMPARE(columns->count(), 3);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(columns->sectionSize(c), 64);
}

void TableViewTest::headerRowFollowsTheGridFont()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Text]\nFontSize=16\n"_s);
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\n");
    fx.writeFile(u"0-0.txt"_s, "Item\r\n__________\r\nTea");
    MainWindow &form = fx.start();
    const QFont cells = gridOf(form)->font();
    // Makes sure the setting reached the cells; otherwise two equal default fonts would pass the
    // comparisons below.
    QCOMPARE(cells.pointSize(), 16);
    const QFont header = gridOf(form)->horizontalHeader()->font();
    // Family, size and weight are compared one by one, because equality of two QFont objects also
    // takes in other attributes.
    QCOMPARE(header.family(), cells.family());
    QCOMPARE(header.pointSize(), cells.pointSize());
    QCOMPARE(header.bold(), cells.bold());
}

void TableViewTest::largeTableSavesBackAfterOneEdit()
{
    FormFixture fx;
    const int rows = 20000;
    QStringList lines{u"Name"_s, u"Phone"_s};
    // Adds three lines for each row, so the note has 2 + 3 * 20000 = 60002 lines and ends without
    // a line end.
    for (int r = 1; r <= rows; ++r)
        lines << Sep << u"name "_s + QString::number(r) << u"phone "_s + QString::number(r);
    fx.writeFile(u"tab0.tbs"_s, "Big#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, crlf(lines));
    MainWindow &form = fx.start();
    activate(form);
    QCOMPARE(gridOf(form)->model()->rowCount(), rows);
    // The 20000 rows and the header. Small numbers are padded with blanks in the panel, and a
    // five-digit one takes the room it needs.
    QCOMPARE(panel(form, 1), u"Lines: 20001   Cols:   3"_s);
    QCOMPARE(cell(form, 1, rows), u"phone 20000"_s);

    // The first row is edited and not the last, so no empty row is added and the file keeps its
    // number of lines.
    clickCell(form, 1, 0);
    typeInGrid(u"Z"_s);
    pressKey(Qt::Key_Return);
    clickTab(form, 1);
    lines[3] = u"Z"_s;
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf(lines));
    clickTab(form, 0);
    QCOMPARE(gridOf(form)->model()->rowCount(), rows);
    QCOMPARE(cell(form, 0, 1), u"Z"_s);
    // Reading the saved file again must give the last row too, not just the edited first one.
    QCOMPARE(cell(form, 0, rows), u"name 20000"_s);
}

QUILLMARK_TEST(TableViewTest)
#include "tst_tableview.moc"
