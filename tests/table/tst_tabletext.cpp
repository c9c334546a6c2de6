// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "table/tabletext.h"

#include "support/testregistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using table::Grid;

namespace {

// Written between rows exactly like this, whatever text the separator line had when it was read.
const QString Sep = u"__________"_s;

// Grids in the tests are written as "cell|cell/cell|cell": rows split at "/", cells at "|".
// Every row must have the same number of cells.
Grid gridOf(const QString &picture)
{
    // Splitting keeps empty parts, so "//" is three rows of one empty cell and "||" is one row of
    // three. The first row always exists and sets the column count.
    const QStringList rows = picture.split(u'/');
    const int columns = int(rows.first().split(u'|').size());
    Grid grid(int(rows.size()), columns);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows.at(r).split(u'|');
        // A ragged picture is a mistake in the test itself, so it aborts the run instead of being
        // padded to some other grid.
        if (cells.size() != columns)
            qFatal("ragged grid picture");
        for (int c = 0; c < columns; ++c)
            grid.setCell(c, r, cells.at(c));
    }
    return grid;
}

// The same notation with the size in front, so that a failed comparison shows the whole grid.
QString picture(const Grid &grid)
{
    // Cells are joined unescaped, so a cell containing "|" or "/" would make the picture
    // ambiguous.
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells.append(grid.cell(c, r));
        rows.append(cells.join(u'|'));
    }
    // The size tells apart grids whose cells look alike: a 0x0 grid and a 1x1 grid with an empty
    // cell both join to nothing. The numbers are filled in before the cells are added, so a "%1"
    // in a cell stays as it is.
    return u"%1x%2:"_s.arg(grid.rowCount()).arg(grid.columnCount()) + rows.join(u'/');
}

// Brings an expected picture into the form picture() returns: "a|b" becomes "1x2:a|b". Going
// through gridOf() also catches a ragged expectation.
QString sized(const QString &gridPicture)
{
    return picture(gridOf(gridPicture));
}

} // namespace

// Tests the Grid container and the two conversions around it. Reading splits lines into rows at
// separators and adds spare cells; writing leaves trailing empty cells out again. That is why the
// data slots cover each direction alone first, then text to grid to text, where written texts must
// come back unchanged and others settle after one pass.
class TableTextTest : public QObject
{
    Q_OBJECT

private slots:
    void gridBasics();
    void gridResizeKeepsCells();
    void rowSeparator_data();
    void rowSeparator();
    void textToGrid_data();
    void textToGrid();
    void gridToText_data();
    void gridToText();
    void writtenFormRoundTrips_data();
    void writtenFormRoundTrips();
    void readingNormalisesOnce_data();
    void readingNormalisesOnce();
    void cellWithSeparatorBecomesRowBoundary();
    void largeTableRoundTrips();
};

void TableTextTest::gridBasics()
{
    // The constructor takes rows then columns, while cell() and setCell() take column then row, so
    // setCell(2, 1) below is the last cell of a 2x3 grid.
    Grid grid(2, 3);
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.columnCount(), 3);
    grid.setCell(2, 1, u"last"_s);
    grid.setCell(0, 0, u"first"_s);
    QCOMPARE(picture(grid), u"2x3:first||/||last"_s);

    // Outside the grid: reads are empty, writes change nothing.
    const Grid before = grid;
    // Column 3 is one past the end of row 0; the write must not spill over into the first cell of
    // row 1.
    grid.setCell(3, 0, u"x"_s);
    grid.setCell(0, 2, u"x"_s);
    grid.setCell(-1, 0, u"x"_s);
    QCOMPARE(grid, before);
    QCOMPARE(grid.cell(3, 0), QString());
    QCOMPARE(grid.cell(0, -1), QString());

    // Negative sizes count as 0.
    QCOMPARE(Grid(-1, -4).rowCount(), 0);
    QCOMPARE(Grid(-1, -4).columnCount(), 0);
    // Both grids hold "a" and "b" in the same order, so equality has to look at the shape as well
    // as the cells.
    QVERIFY(!(gridOf(u"a|b"_s) == gridOf(u"a/b"_s)));
}

void TableTextTest::gridResizeKeepsCells()
{
    Grid grid = gridOf(u"a|b|c/d|e|f"_s);
    // Narrowing drops "c" and "f" from the end of each row; the other cells stay in their own row
    // and column.
    grid.setColumnCount(2);
    QCOMPARE(picture(grid), u"2x2:a|b/d|e"_s);
    // Widening adds empty cells at the end of each row. The dropped "c" and "f" do not return.
    grid.setColumnCount(4);
    QCOMPARE(picture(grid), u"2x4:a|b||/d|e||"_s);
    grid.setRowCount(3);
    QCOMPARE(picture(grid), u"3x4:a|b||/d|e||/|||"_s);
    grid.setRowCount(1);
    QCOMPARE(picture(grid), u"1x4:a|b||"_s);
    grid.setRowCount(2);
    QCOMPARE(picture(grid), u"2x4:a|b||/|||"_s); // the dropped row does not come back
}

void TableTextTest::rowSeparator_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("separator");

    QTest::newRow("ten underscores") << u"__________"_s << true;
    QTest::newRow("eleven underscores") << u"___________"_s << true;
    QTest::newRow("nine underscores") << u"_________"_s << false;
    // The run may stand anywhere in the line, with text before or after it.
    QTest::newRow("inside text") << u"notes __________ more"_s << true;
    QTest::newRow("at the end") << u"total__________"_s << true;
    // Ten underscores in total are not enough; they have to be unbroken.
    QTest::newRow("split by a blank") << u"_____ _____"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dashes") << u"----------"_s << false;
}

void TableTextTest::rowSeparator()
{
    QFETCH(QString, line);
    QFETCH(bool, separator);
    QCOMPARE(table::isRowSeparator(line), separator);
}

void TableTextTest::textToGrid_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected"); // grid picture

    // Text without a separator gets two empty rows below the header. With separators, the row
    // count is their number plus one. A header without lines gives 3 columns; otherwise the header
    // has one column more than its lines, so "a" gives 2 and four lines give 5.
    QTest::newRow("empty text") << QStringList() << u"||/||/||"_s;
    QTest::newRow("one line, no separator") << QStringList{u"a"_s} << u"a|/|/|"_s;
    QTest::newRow("two lines, no separator") << QStringList{u"a"_s, u"b"_s} << u"a|b|/||/||"_s;
    QTest::newRow("long header") << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} << u"1|2|3|4|/||||/||||"_s;
    QTest::newRow("header, separator, one cell") << QStringList{u"a"_s, Sep, u"b"_s} << u"a|/b|"_s;
    QTest::newRow("worked example") << QStringList{u"Name"_s, u"Phone"_s, Sep, u"Ann"_s,
                                                   QString(), u"x"_s,     Sep, QString()}
                                    << u"Name|Phone|/Ann||x/||"_s;
    // Nothing stands between the two separators, which still makes an empty row of its own.
    QTest::newRow("two separators in a row") << QStringList{u"h"_s, Sep, Sep, u"z"_s} << u"h|/|/z|"_s;
    // The other text on a separator line is dropped; it ends up in neither row.
    QTest::newRow("separator with text on it") << QStringList{u"h"_s, u"notes __________ more"_s, u"b"_s} << u"h|/b|"_s;
    // The header has no lines here, so the default of 3 columns applies and "a" and "b" form row
    // 1.
    QTest::newRow("text begins with a separator") << QStringList{Sep, u"a"_s, u"b"_s} << u"||/a|b|"_s;
    QTest::newRow("text ends with a separator") << QStringList{u"a"_s, u"b"_s, Sep} << u"a|b|/||"_s;
    QTest::newRow("only a separator") << QStringList{Sep} << u"||/||"_s;
    // A data row reaching past the last column grows the grid to that column plus 2.
    QTest::newRow("later row grows the columns")
        << QStringList{u"h"_s, Sep, u"1"_s, u"2"_s, u"3"_s} << u"h|||/1|2|3|"_s;
    // The header gives 2 columns. "3" at column 2 does not fit and grows the grid to 4; "5" at
    // column 4 does not fit either and grows it to 6. The header row is widened along with the
    // rest.
    QTest::newRow("later row grows twice")
        << QStringList{u"h"_s, Sep, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s} << u"h|||||/1|2|3|4|5|"_s;
    // Two header lines give 3 columns. The data row ends at column 2, so nothing grows and no
    // spare column follows it.
    QTest::newRow("later row exactly fills the columns")
        << QStringList{u"a"_s, u"b"_s, Sep, u"1"_s, u"2"_s, u"3"_s} << u"a|b|/1|2|3"_s;
    // Growth holds for the whole grid: "x" in the last row is padded to the 4 columns that the row
    // before it needed.
    QTest::newRow("narrow header, wide first row, narrow second")
        << QStringList{u"h"_s, Sep, u"1"_s, u"2"_s, u"3"_s, Sep, u"x"_s} << u"h|||/1|2|3|/x|||"_s;
    QTest::newRow("empty lines are empty cells")
        << QStringList{QString(), u"b"_s, Sep, QString(), QString(), u"c"_s} << u"|b|/||c"_s;
    // Spaces are neither trimmed nor taken for an empty cell.
    QTest::newRow("blanks are kept") << QStringList{u" a "_s, Sep, u"  "_s} << u" a |/  |"_s;
}

void TableTextTest::textToGrid()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    // Both sides carry their size, so a missing spare column or row fails even when the text
    // agrees.
    QCOMPARE(picture(table::textToGrid(lines)), sized(expected));
}

void TableTextTest::gridToText_data()
{
    QTest::addColumn<QString>("grid"); // picture
    QTest::addColumn<QStringList>("expected");

    // A row is written up to its last cell with text, and separators stand between rows, not after
    // the last one.
    QTest::newRow("worked example") << u"Name|Phone|/Ann||x/||"_s << QStringList{u"Name"_s, u"Phone"_s, Sep, u"Ann"_s,
                                                                                 QString(), u"x"_s,     Sep, QString()};
    QTest::newRow("trailing empty cells not written") << u"h||/x||"_s << QStringList{u"h"_s, Sep, u"x"_s};
    QTest::newRow("leading empty cell written") << u"h|/|y"_s << QStringList{u"h"_s, Sep, QString(), u"y"_s};
    // The two empty cells before "b" must be written to keep "b" in column 3; the two after it are
    // left out.
    QTest::newRow("inner empties only before text")
        << u"a|||b||"_s << QStringList{u"a"_s, QString(), QString(), u"b"_s};
    // A row without text still needs one line. The widths differ, but an empty row of any width is
    // written the same.
    QTest::newRow("empty row is one empty line")
        << u"|||/|||/a|||"_s << QStringList{QString(), Sep, QString(), Sep, u"a"_s};
    // With no separator in the text, reading this back gives two more empty rows, so a one-row
    // grid does not survive a save and load.
    QTest::newRow("one row has no separator") << u"a|b"_s << QStringList{u"a"_s, u"b"_s};
    // A single space counts as text and is written.
    QTest::newRow("blank is not empty") << u"h|/ |"_s << QStringList{u"h"_s, Sep, u" "_s};
    QTest::newRow("empty 3x3") << u"||/||/||"_s << QStringList{QString(), Sep, QString(), Sep, QString()};
}

void TableTextTest::gridToText()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, expected);
    QCOMPARE(table::gridToText(gridOf(grid)), expected);
}

void TableTextTest::writtenFormRoundTrips_data()
{
    // Texts as the program writes them: at least one separator, none at the end, no row ending in
    // an empty line unless the row is that single empty line.
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("worked example") << QStringList{u"Name"_s, u"Phone"_s, Sep, u"Ann"_s,
                                                   QString(), u"x"_s,     Sep, QString()};
    QTest::newRow("one cell each") << QStringList{u"h"_s, Sep, u"a"_s};
    QTest::newRow("empty header") << QStringList{QString(), Sep, u"a"_s, u"b"_s};
    QTest::newRow("empty rows between") << QStringList{u"h"_s, Sep, QString(), Sep, QString(), Sep, u"z"_s};
    // The header gives 2 columns and the first data row grows them to 4, where "far" fits too.
    // Empty cells before "far" are kept and the padding after "x" is not written.
    QTest::newRow("ragged rows") << QStringList{u"a"_s, Sep, u"1"_s,    u"2"_s,    u"3"_s,    u"4"_s,  Sep,
                                                u"x"_s, Sep, QString(), QString(), QString(), u"far"_s};
    QTest::newRow("wide header") << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, Sep, u"a"_s};
    QTest::newRow("non-ASCII text") << QStringList{u"Grüße"_s, u"日本"_s, Sep, u"€ 5"_s};
    // One underscore short of a separator, so the line stays a header cell.
    QTest::newRow("nine underscores is a cell") << QStringList{u"_________"_s, Sep, u"x"_s};
}

void TableTextTest::writtenFormRoundTrips()
{
    QFETCH(QStringList, lines);
    // Reading adds spare columns, but they are empty and at the end of the rows, so writing drops
    // them and the lines match again.
    QCOMPARE(table::gridToText(table::textToGrid(lines)), lines);
}

void TableTextTest::readingNormalisesOnce_data()
{
    // Texts not in written form change at their first save and then stay as they are.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("separator with text") << QStringList{u"h"_s, u"notes __________ more"_s, u"b"_s}
                                         << QStringList{u"h"_s, Sep, u"b"_s};
    // The two rows that reading adds are written out as empty lines. The text now has two
    // separators, which again make 3 rows, so the next pass adds nothing.
    QTest::newRow("no separator gains the two empty rows")
        << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s, Sep, QString(), Sep, QString()};
    QTest::newRow("empty text") << QStringList() << QStringList{QString(), Sep, QString(), Sep, QString()};
    // The header's empty line makes the first grid 3 columns wide; after the save "h" stands alone
    // and the next grid has 2. The text settles even though the grid's width may not, so the test
    // compares lines.
    QTest::newRow("trailing empty lines of a row dropped")
        << QStringList{u"h"_s, QString(), Sep, u"a"_s, QString(), QString()} << QStringList{u"h"_s, Sep, u"a"_s};
    // A separator at the end opens a row without lines. Writing gives that row its one empty line.
    QTest::newRow("closing separator gives an empty row")
        << QStringList{u"h"_s, Sep, u"a"_s, Sep} << QStringList{u"h"_s, Sep, u"a"_s, Sep, QString()};
    QTest::newRow("opening separator gives an empty header")
        << QStringList{Sep, u"a"_s} << QStringList{QString(), Sep, u"a"_s};
}

void TableTextTest::readingNormalisesOnce()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, written);
    const QStringList once = table::gridToText(table::textToGrid(lines));
    QCOMPARE(once, written);
    // The second pass must change nothing, or a file would keep changing with each load and save.
    QCOMPARE(table::gridToText(table::textToGrid(once)), once);
}

void TableTextTest::cellWithSeparatorBecomesRowBoundary()
{
    // Cells are written as they are; ten underscores in one read back as a row boundary.
    const Grid grid = gridOf(u"h|/a__________b|c"_s);
    const QStringList written = table::gridToText(grid);
    QCOMPARE(written, (QStringList{u"h"_s, Sep, u"a__________b"_s, u"c"_s}));
    // Line three now counts as a separator directly after the real one. The row between them is
    // empty, "a" and "b" are lost with their line, and "c" starts a third row.
    QCOMPARE(picture(table::textToGrid(written)), sized(u"h|/|/c|"_s));
}

void TableTextTest::largeTableRoundTrips()
{
    // 100,000 data rows of 3 columns with empty cells in every position the format treats apart.
    constexpr int dataRows = 100'000;
    QStringList lines{u"Name"_s, u"Phone"_s, u"Note"_s};
    for (int i = 0; i < dataRows; ++i) {
        lines.append(Sep);
        const QString n = QString::number(i);
        // The four cases are a full row, an empty first cell with nothing after column 1, an empty
        // middle cell, and a row that is empty altogether.
        switch (i % 4) {
        case 0:
            lines << u"n"_s + n << u"p"_s + n << u"x"_s + n;
            break;
        case 1:
            lines << QString() << u"p"_s + n;
            break;
        case 2:
            lines << u"n"_s + n << QString() << u"x"_s + n;
            break;
        default:
            lines << QString();
            break;
        }
    }

    const Grid grid = table::textToGrid(lines);
    QCOMPARE(grid.rowCount(), dataRows + 1);
    // Three header lines plus the spare column; no data row reaches beyond it.
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.cell(2, 0), u"Note"_s);
    QCOMPARE(grid.cell(0, 1), u"n0"_s);
    QCOMPARE(grid.cell(1, 2), u"p1"_s);
    // Data item i is in grid row i + 1, so row 99,999 holds item 99,998. Its remainder by 4 is 2,
    // the case with text in columns 0 and 2.
    QCOMPARE(grid.cell(2, 99'999), u"x99998"_s);
    // The last item, 99,999, has remainder 3 and is an empty row at the very end, which must not
    // get lost.
    QCOMPARE(grid.cell(0, dataRows), QString());
    QCOMPARE(table::gridToText(grid), lines);
}

QUILLMARK_TEST(TableTextTest)

// The row and column commands on small grids, with the row clipboard going in and out.
class RowColumnCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void copiedRowPastedAsColumn();
    void copiedColumnPastedAsRow();
    void cutThenPasteRestores();
    void insertRowsInsideLargeGrid();
    void addedEmptyColumnLeavesTextAlone();
};

namespace {

// Runs one command by name; returns what it puts on the row clipboard, or the clipboard unchanged.
QStringList runCommand(const QString &command, Grid &grid, int c, int r, const QStringList &clipboard)
{
    // Column commands use c, row commands use r, and the two add commands use neither. An unknown
    // name aborts, so a typing error in the data cannot pass as a command that does nothing.
    if (command == u"addBlankColumn")
        table::addBlankColumn(grid);
    else if (command == u"addBlankRow")
        table::addBlankRow(grid);
    else if (command == u"insertBlankColumn")
        table::insertBlankColumn(grid, c);
    else if (command == u"insertBlankRow")
        table::insertBlankRow(grid, r);
    else if (command == u"copyColumn")
        return table::copyColumn(grid, c);
    else if (command == u"copyRow")
        return table::copyRow(grid, r);
    else if (command == u"cutColumn")
        return table::cutColumn(grid, c);
    else if (command == u"cutRow")
        return table::cutRow(grid, r);
    else if (command == u"pasteColumn")
        table::pasteColumn(grid, c, clipboard);
    else if (command == u"pasteRow")
        table::pasteRow(grid, r, clipboard);
    else
        qFatal("unknown command");
    // Reached by the add, insert and paste commands, which return no items. For them the expected
    // clipboard is the one passed in.
    return clipboard;
}

} // namespace

void RowColumnCommandsTest::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before"); // grid picture
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("r");
    QTest::addColumn<QStringList>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("clipboardAfter");

    // Every cell has its own text, so a row or column that ends up in the wrong place shows in the
    // picture.
    const QString g = u"h0|h1|h2/a|b|c/d|e|f"_s;
    const QStringList clip{u"p"_s, u"q"_s};

    QTest::newRow("add column") << u"addBlankColumn"_s << g << 1 << 1 << clip << u"h0|h1|h2|/a|b|c|/d|e|f|"_s << clip;
    QTest::newRow("add row") << u"addBlankRow"_s << g << 1 << 1 << clip << u"h0|h1|h2/a|b|c/d|e|f/||"_s << clip;

    QTest::newRow("insert column at 0 moves the header")
        << u"insertBlankColumn"_s << g << 0 << 1 << clip << u"|h0|h1|h2/|a|b|c/|d|e|f"_s << clip;
    QTest::newRow("insert column in the middle")
        << u"insertBlankColumn"_s << g << 1 << 2 << clip << u"h0||h1|h2/a||b|c/d||e|f"_s << clip;
    // The blank goes in front of the given column, so inserting at the last one leaves "h2" last.
    // A blank at the end is the job of addBlankColumn.
    QTest::newRow("insert column at the last")
        << u"insertBlankColumn"_s << g << 2 << 1 << clip << u"h0|h1||h2/a|b||c/d|e||f"_s << clip;

    // Rows work the same way: the blank takes index 1 and the old row 1 moves down.
    QTest::newRow("insert row at 1") << u"insertBlankRow"_s << g << 0 << 1 << clip << u"h0|h1|h2/||/a|b|c/d|e|f"_s
                                     << clip;
    QTest::newRow("insert row at the last")
        << u"insertBlankRow"_s << g << 2 << 2 << clip << u"h0|h1|h2/a|b|c/||/d|e|f"_s << clip;

    QTest::newRow("copy column takes the header")
        << u"copyColumn"_s << g << 1 << 2 << clip << g << QStringList{u"h1"_s, u"b"_s, u"e"_s};
    QTest::newRow("copy row") << u"copyRow"_s << g << 0 << 2 << clip << g << QStringList{u"d"_s, u"e"_s, u"f"_s};
    // Copies have one item per column, trailing empty cells included, unlike the written text.
    // Pasting can then empty cells as well as fill them.
    QTest::newRow("copy row keeps empty cells")
        << u"copyRow"_s << u"h||/|x|"_s << 0 << 1 << clip << u"h||/|x|"_s << QStringList{QString(), u"x"_s, QString()};

    QTest::newRow("cut first column") << u"cutColumn"_s << g << 0 << 1 << clip << u"h1|h2/b|c/e|f"_s
                                      << QStringList{u"h0"_s, u"a"_s, u"d"_s};
    QTest::newRow("cut last column") << u"cutColumn"_s << g << 2 << 1 << clip << u"h0|h1/a|b/d|e"_s
                                     << QStringList{u"h2"_s, u"c"_s, u"f"_s};
    // The grid keeps one column, so the cells are emptied instead. The text still goes to the
    // clipboard. "//" is 3 rows of 1 empty cell.
    QTest::newRow("cut the only column empties it")
        << u"cutColumn"_s << u"h/a/b"_s << 0 << 1 << clip << u"//"_s << QStringList{u"h"_s, u"a"_s, u"b"_s};

    QTest::newRow("cut row moves the rest up")
        << u"cutRow"_s << g << 2 << 1 << clip << u"h0|h1|h2/d|e|f"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("cut last row") << u"cutRow"_s << g << 0 << 2 << clip << u"h0|h1|h2/a|b|c"_s
                                  << QStringList{u"d"_s, u"e"_s, u"f"_s};
    // The grid keeps a header and one data row, so cutting the last data row left empties it and
    // the row count stays 2.
    QTest::newRow("cut the only data row keeps 2 rows")
        << u"cutRow"_s << u"h0|h1/a|b"_s << 1 << 1 << clip << u"h0|h1/|"_s << QStringList{u"a"_s, u"b"_s};

    QTest::newRow("paste column includes the header")
        << u"pasteColumn"_s << g << 2 << 1 << QStringList{u"x"_s, u"y"_s, u"z"_s} << u"h0|h1|x/a|b|y/d|e|z"_s
        << QStringList{u"x"_s, u"y"_s, u"z"_s};
    // One item reaches just the header cell; "a" and "d" below it are not cleared.
    QTest::newRow("paste column: rows beyond the items keep their text")
        << u"pasteColumn"_s << g << 0 << 2 << QStringList{u"x"_s} << u"x|h1|h2/a|b|c/d|e|f"_s << QStringList{u"x"_s};
    // Pasting never adds rows. Items 4 and 5 find no row and are skipped, but stay on the
    // clipboard.
    QTest::newRow("paste column: items beyond the rows dropped")
        << u"pasteColumn"_s << g << 1 << 1 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}
        << u"h0|1|h2/a|2|c/d|3|f"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    QTest::newRow("paste row: columns beyond the items keep their text")
        << u"pasteRow"_s << g << 2 << 2 << clip << u"h0|h1|h2/a|b|c/p|q|f"_s << clip;
    QTest::newRow("paste row: items beyond the columns dropped")
        << u"pasteRow"_s << g << 0 << 1 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} << u"h0|h1|h2/1|2|3/d|e|f"_s
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    // An empty item is not a missing one: two empty items clear "a" and "b", while "c" has no item
    // and keeps its text.
    QTest::newRow("paste row: empty items empty the cells")
        << u"pasteRow"_s << g << 0 << 1 << QStringList{QString(), QString()} << u"h0|h1|h2/||c/d|e|f"_s
        << QStringList{QString(), QString()};
    QTest::newRow("paste row with an empty clipboard")
        << u"pasteRow"_s << g << 0 << 1 << QStringList() << g << QStringList();
    QTest::newRow("paste column with an empty clipboard")
        << u"pasteColumn"_s << g << 1 << 1 << QStringList() << g << QStringList();

    // Focus outside the grid (or on the header row for row commands) changes nothing.
    QTest::newRow("insert column past the end") << u"insertBlankColumn"_s << g << 3 << 1 << clip << g << clip;
    // The header has to stay row 0, so row commands take rows from 1 on.
    QTest::newRow("insert row at the header") << u"insertBlankRow"_s << g << 0 << 0 << clip << g << clip;
    // A copy or cut that finds no row or column returns an empty list, not the clipboard passed
    // in. A caller that stores the result without checking loses what was there.
    QTest::newRow("cut row at the header") << u"cutRow"_s << g << 0 << 0 << clip << g << QStringList();
    QTest::newRow("cut row past the end") << u"cutRow"_s << g << 0 << 3 << clip << g << QStringList();
    QTest::newRow("cut column before the start") << u"cutColumn"_s << g << -1 << 1 << clip << g << QStringList();
    QTest::newRow("copy row at the header") << u"copyRow"_s << g << 0 << 0 << clip << g << QStringList();
    QTest::newRow("paste row at the header") << u"pasteRow"_s << g << 0 << 0 << clip << g << clip;
    QTest::newRow("paste column past the end") << u"pasteColumn"_s << g << 3 << 1 << clip << g << clip;
}

void RowColumnCommandsTest::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(int, c);
    QFETCH(int, r);
    QFETCH(QStringList, clipboard);
    QFETCH(QString, after);
    QFETCH(QStringList, clipboardAfter);

    Grid grid = gridOf(before);
    const QStringList result = runCommand(command, grid, c, r, clipboard);
    // The grid is checked for read-only commands too: the copy rows expect their own starting
    // picture.
    QCOMPARE(picture(grid), sized(after));
    QCOMPARE(result, clipboardAfter);
}

void RowColumnCommandsTest::copiedRowPastedAsColumn()
{
    const Grid source = gridOf(u"h0|h1|h2/a|b|"_s);
    const QStringList clipboard = table::copyRow(source, 1);
    QCOMPARE(clipboard, (QStringList{u"a"_s, u"b"_s, QString()}));

    // Five rows against three items: the header cell, r1 and r2 are written, and the empty third
    // item clears "s2". Rows r3 and r4 keep their text.
    Grid target = gridOf(u"0|1/r1|s1/r2|s2/r3|s3/r4|s4"_s);
    table::pasteColumn(target, 1, clipboard);
    QCOMPARE(picture(target), sized(u"0|a/r1|b/r2|/r3|s3/r4|s4"_s));
}

void RowColumnCommandsTest::copiedColumnPastedAsRow()
{
    const Grid source = gridOf(u"h|x/1|y/2|z"_s);
    // The header cell "x" is copied too, so three items land in columns 0 to 2 of the target row
    // and "h" stays.
    const QStringList clipboard = table::copyColumn(source, 1);
    Grid target = gridOf(u"a|b|c|d/e|f|g|h"_s);
    table::pasteRow(target, 1, clipboard);
    QCOMPARE(picture(target), sized(u"a|b|c|d/x|y|z|h"_s));
}

void RowColumnCommandsTest::cutThenPasteRestores()
{
    // Cut a row, insert a blank one where it was and paste: the SubTab commands move rows this way.
    const Grid original = gridOf(u"h|/a|1/b|2/c|3"_s);
    Grid grid = original;
    const QStringList clipboard = table::cutRow(grid, 2);
    QCOMPARE(picture(grid), sized(u"h|/a|1/c|3"_s));
    // The order matters: pasting straight after the cut would overwrite "c|3", which has moved up
    // to row 2. The blank row makes room first.
    table::insertBlankRow(grid, 2);
    table::pasteRow(grid, 2, clipboard);
    QCOMPARE(grid, original);

    const QStringList column = table::cutColumn(grid, 0);
    // Index 0 still exists after the cut. A last column could not be restored like this, because
    // inserting at an index equal to the column count changes nothing.
    table::insertBlankColumn(grid, 0);
    table::pasteColumn(grid, 0, column);
    QCOMPARE(grid, original);
}

void RowColumnCommandsTest::insertRowsInsideLargeGrid()
{
    QStringList lines{u"h"_s};
    for (int i = 0; i < 20'000; ++i)
        lines << Sep << QString::number(i) << u"v"_s;
    Grid grid = table::textToGrid(lines);
    table::insertBlankRow(grid, 10'000);
    // 20,001 rows, header included, plus the blank one.
    QCOMPARE(grid.rowCount(), 20'002);
    QCOMPARE(grid.cell(0, 9'999), u"9998"_s);
    QCOMPARE(grid.cell(0, 10'000), QString());
    QCOMPARE(grid.cell(1, 10'000), QString());
    // Number 9999 stood in row 10,000 and has moved down by one; 9998 in the row above the blank
    // has not moved.
    QCOMPARE(grid.cell(0, 10'001), u"9999"_s);
    QCOMPARE(grid.cell(1, 20'001), u"v"_s);
    QCOMPARE(grid.columnCount(), 2);
    // The blank row is as wide as the grid, so cutting it returns two empty strings. After that
    // the text is the same as at the start.
    QCOMPARE(table::cutRow(grid, 10'000), (QStringList{QString(), QString()}));
    QCOMPARE(table::gridToText(grid), lines);
}

void RowColumnCommandsTest::addedEmptyColumnLeavesTextAlone()
{
    const QStringList lines{u"Name"_s, u"Phone"_s, Sep, u"Ann"_s, QString(), u"x"_s};
    Grid grid = table::textToGrid(lines);
    table::addBlankColumn(grid);
    table::addBlankColumn(grid);
    // Two header lines gave 3 columns and two more were added. They are empty and last in each
    // row, so nothing of them is written, and a save and load would not keep them.
    QCOMPARE(grid.columnCount(), 5);
    QCOMPARE(table::gridToText(grid), lines);
}

QUILLMARK_TEST(RowColumnCommandsTest)

#include "tst_tabletext.moc"
