// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "table/tablemodel.h"

#include "support/testregistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using table::Grid;

namespace {

// Ten underscores in a row are the shortest run that reads as a row boundary; nine are still cell
// text.
const QString Sep = u"__________"_s;

// Header 'Name', 'Phone', ''; row 1 'Ann', '', 'x'; row 2 empty.
Grid sampleGrid()
{
    // Two header lines give three columns, one more than the lines present, so the third header is
    // empty and "x" fits in column 2. The closing separator with one empty line after it makes the
    // last, empty row.
    return table::textToGrid({u"Name"_s, u"Phone"_s, Sep, u"Ann"_s, QString(), u"x"_s, Sep, QString()});
}

} // namespace

// Tests a model that keeps its cells in a Grid and leaves out grid row 0, the header, so model row
// n is grid row n + 1. Mind the argument order: index() takes row then column, cell() takes column
// then row. Qt Test runs the private slots in the order declared, and a slot ending in _data
// supplies the rows for the slot it is named after.
class TableModelTest : public QObject
{
    Q_OBJECT

private slots:
    void headerRowIsNotAModelRow();
    void cellsByRole_data();
    void cellsByRole();
    void headers();
    void flags();
    void editChangesTheCell();
    void editWithoutChangeIsSilent();
    void editKeepsTheFirstLine_data();
    void editKeepsTheFirstLine();
    void editRejected_data();
    void editRejected();
    void appendRow();
    void appendRowToAnEmptyGrid();
    void setGridAndChangeReset();
    void largeGrid();
};

void TableModelTest::headerRowIsNotAModelRow()
{
    TableModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);

    // Empty text still reads as a 3x3 grid; without its header row that leaves 2 model rows.
    model.setGrid(table::textToGrid({}));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);

    // The constructor takes rows first. One row is just the header, so the model has columns to
    // show but no rows.
    model.setGrid(Grid(1, 4));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 4);

    // A table has no children.
    model.setGrid(sampleGrid());
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);
}

void TableModelTest::cellsByRole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("display") << 0 << 0 << int(Qt::DisplayRole) << QVariant(u"Ann"_s);
    QTest::newRow("edit") << 0 << 2 << int(Qt::EditRole) << QVariant(u"x"_s);
    // An empty cell gives a valid variant holding an empty string, while the tooltip role below
    // gives an invalid variant. The two do not compare equal, so returning one for the other fails
    // the test.
    QTest::newRow("empty cell") << 0 << 1 << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("last row") << 1 << 0 << int(Qt::EditRole) << QVariant(QString());
    QTest::newRow("other role") << 0 << 0 << int(Qt::ToolTipRole) << QVariant();
}

void TableModelTest::cellsByRole()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    TableModel model;
    model.setGrid(sampleGrid());
    QCOMPARE(model.data(model.index(row, column), role), expected);
}

void TableModelTest::headers()
{
    TableModel model;
    model.setGrid(sampleGrid());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole), QVariant(u"Name"_s));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant(u"Phone"_s));
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole), QVariant(QString()));
    // Section 3 is past the last column and gives an invalid variant, unlike section 2, which
    // exists but has an empty title.
    QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::DisplayRole), QVariant());
    // Rows are numbered as the grid counts them, the header row being row 0.
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole), QVariant(1));
    QCOMPARE(model.headerData(1, Qt::Vertical, Qt::DisplayRole), QVariant(2));
    // Sections count model rows, so 2 is already past the end here although the grid has a row 2.
    QCOMPARE(model.headerData(2, Qt::Vertical, Qt::DisplayRole), QVariant());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::EditRole), QVariant());
}

void TableModelTest::flags()
{
    TableModel model;
    model.setGrid(sampleGrid());
    // This cell lies in the empty row: a cell needs no text to be editable.
    const Qt::ItemFlags flags = model.flags(model.index(1, 2));
    QVERIFY(flags.testFlag(Qt::ItemIsSelectable));
    QVERIFY(flags.testFlag(Qt::ItemIsEditable));
    QVERIFY(flags.testFlag(Qt::ItemIsEnabled));
    QVERIFY(!flags.testFlag(Qt::ItemIsUserCheckable));
}

void TableModelTest::editChangesTheCell()
{
    TableModel model;
    // The tester listens to the model's signals and checks the model's consistency around them,
    // reporting problems as test failures. Attached before setGrid(), it sees the reset too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setGrid(sampleGrid());
    // The spies start after the grid is loaded, so their counts hold nothing but the edits below.
    QSignalSpy edited(&model, &TableModel::cellEdited);
    QSignalSpy changed(&model, &TableModel::dataChanged);

    const QModelIndex index = model.index(1, 2);
    QVERIFY(model.setData(index, u"typed"_s, Qt::EditRole));
    QCOMPARE(model.grid().cell(2, 2), u"typed"_s);
    QCOMPARE(model.data(index, Qt::DisplayRole), QVariant(u"typed"_s));

    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toInt(), 2); // column
    QCOMPARE(edited.at(0).at(1).toInt(), 2); // grid row: model row 1 is grid row 2
    QCOMPARE(changed.count(), 1);
    // Both corners are the edited index, so a view repaints one cell and not the whole table.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), index);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), index);

    // Emptying a cell is an edit too; the header row stays as it was.
    QVERIFY(model.setData(model.index(0, 0), QString(), Qt::EditRole));
    QCOMPARE(model.grid().cell(0, 1), QString());
    QCOMPARE(model.grid().cell(0, 0), u"Name"_s);
    QCOMPARE(edited.count(), 2);
    QCOMPARE(edited.at(1).at(1).toInt(), 1);
}

void TableModelTest::editWithoutChangeIsSilent()
{
    TableModel model;
    model.setGrid(sampleGrid());
    QSignalSpy edited(&model, &TableModel::cellEdited);
    QSignalSpy changed(&model, &TableModel::dataChanged);
    // Writing the text a cell already has counts as accepted, hence true, but neither signal goes
    // out, so listeners do not take it for a change.
    QVERIFY(model.setData(model.index(0, 0), u"Ann"_s, Qt::EditRole));
    QCOMPARE(edited.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void TableModelTest::editKeepsTheFirstLine_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");

    QTest::newRow("LF") << u"L1\nL2"_s << u"L1"_s;
    // Both characters of the break must go: cutting at the LF alone would leave "L1" with a CR
    // behind it.
    QTest::newRow("CR LF") << u"L1\r\nL2"_s << u"L1"_s;
    QTest::newRow("lone CR") << u"L1\rL2"_s << u"L1"_s;
    QTest::newRow("paragraph separator") << u"L1"_s + QChar::ParagraphSeparator + u"L2"_s << u"L1"_s;
    // Nothing stands before the break, so the edit is accepted and empties the cell.
    QTest::newRow("break first") << u"\nL2"_s << QString();
}

void TableModelTest::editKeepsTheFirstLine()
{
    QFETCH(QString, value);
    QFETCH(QString, cell);
    TableModel model;
    model.setGrid(sampleGrid());
    QVERIFY(model.setData(model.index(0, 2), value, Qt::EditRole));
    QCOMPARE(model.grid().cell(2, 1), cell);
    // Written and read again, the table keeps its rows and cells.
    QCOMPARE(table::textToGrid(table::gridToText(model.grid())).cell(2, 1), cell);
    // The header and two data rows must survive. A cell is one entry in the list of lines, so a
    // break kept inside it would no longer fit that form.
    QCOMPARE(table::textToGrid(table::gridToText(model.grid())).rowCount(), 3);
}

void TableModelTest::editRejected_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");

    QTest::newRow("display role") << 0 << 0 << int(Qt::DisplayRole);
    QTest::newRow("check state role") << 0 << 0 << int(Qt::CheckStateRole);
    QTest::newRow("invalid index") << -1 << -1 << int(Qt::EditRole);
}

void TableModelTest::editRejected()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);

    TableModel model;
    model.setGrid(sampleGrid());
    QSignalSpy edited(&model, &TableModel::cellEdited);
    // A negative row stands for a default-constructed index, which belongs to no model.
    const QModelIndex index = row < 0 ? QModelIndex() : model.index(row, column);
    QVERIFY(!model.setData(index, u"no"_s, role));
    // The whole grid is compared with a fresh sample, so a write to some other cell would show as
    // well.
    QCOMPARE(model.grid(), sampleGrid());
    QCOMPARE(edited.count(), 0);
}

void TableModelTest::appendRow()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setGrid(sampleGrid());
    QSignalSpy inserted(&model, &TableModel::rowsInserted);
    QSignalSpy reset(&model, &TableModel::modelReset);
    QSignalSpy edited(&model, &TableModel::cellEdited);

    model.appendRow();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.grid().rowCount(), 4);
    QCOMPARE(inserted.count(), 1);
    // The first and last inserted rows are given in model rows: the new row is grid row 3 but
    // model row 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    // Growing by an insertion instead of a reset lets views keep their selection and current cell.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(edited.count(), 0);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(model.grid().cell(c, 3), QString());
    QCOMPARE(model.grid().cell(2, 1), u"x"_s);
}

void TableModelTest::appendRowToAnEmptyGrid()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendRow(); // becomes the header row: nothing to show yet
    QCOMPARE(model.grid().rowCount(), 1);
    // The tester compares an announced insertion with the growth of rowCount(), so the first
    // append must not announce a model row.
    QCOMPARE(model.rowCount(), 0);
    model.appendRow();
    QCOMPARE(model.grid().rowCount(), 2);
    QCOMPARE(model.rowCount(), 1);
}

void TableModelTest::setGridAndChangeReset()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &TableModel::modelReset);
    QSignalSpy edited(&model, &TableModel::cellEdited);

    model.setGrid(sampleGrid());
    QCOMPARE(reset.count(), 1);

    // The blank column goes in front, so 'Name' and 'Ann' move from column 0 to column 1. The
    // change is made directly on the grid, and one reset tells the views.
    model.change([](Grid &grid) { table::insertBlankColumn(grid, 0); });
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant(u"Name"_s));
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole), QVariant(u"Ann"_s));

    // Grid row 1 is Ann's row. Once it is cut, the empty row moves up and becomes model row 0.
    model.change([](Grid &grid) { table::cutRow(grid, 1); });
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole), QVariant(QString()));
    // Loading and changing the grid are announced by the reset alone; cellEdited stays silent for
    // both.
    QCOMPARE(edited.count(), 0);
}

void TableModelTest::largeGrid()
{
    QStringList lines{u"A"_s, u"B"_s, u"C"_s};
    for (int i = 0; i < 100'000; ++i)
        lines << Sep << QString::number(i) << u"b"_s << u"c"_s;
    TableModel model;
    model.setGrid(table::textToGrid(lines));
    QCOMPARE(model.rowCount(), 100'000);
    QCOMPARE(model.data(model.index(99'999, 0), Qt::DisplayRole), QVariant(u"99999"_s));
    QVERIFY(model.setData(model.index(50'000, 2), u"edited"_s, Qt::EditRole));
    lines[4 * 50'000 + 3 + 3] = u"edited"_s;
    QCOMPARE(table::gridToText(model.grid()), lines);
}

QUILLMARK_TEST(TableModelTest)

#include "tst_tablemodel.moc"
