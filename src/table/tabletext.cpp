// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "table/tabletext.h"

#include <algorithm>

namespace table {

namespace {

// Converts a note's lines to a grid of cells and back, and edits that grid by rows and columns.
// Cells lie row after row in one vector, so row changes shift whole stretches while column changes
// rebuild it. Reading outside the grid gives a shared empty text, static because cell() returns a
// reference, and writing there does nothing. The free functions add the table's rules on top: the
// header row is kept from row commands, and cutting never removes the last column or the only data
// row.
const QString &emptyText()
{
    static const QString empty;
    return empty;
}

} // namespace

// The vector is sized from the clamped members, not the arguments, so both counts must be declared
// before m_cells in the class.
Grid::Grid(int rows, int columns)
    : m_rows(std::max(rows, 0))
    , m_columns(std::max(columns, 0))
    , m_cells(size_t(m_rows) * size_t(m_columns))
{}

const QString &Grid::cell(int column, int row) const
{
    if (!contains(column, row))
        return emptyText();
    // With 3 columns, column 1 of row 2 is at 2 * 3 + 1 = 7.
    return m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

void Grid::setCell(int column, int row, const QString &text)
{
    if (contains(column, row))
        m_cells[size_t(row) * size_t(m_columns) + size_t(column)] = text;
}

void Grid::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    // Rows are whole stretches of the vector, so growing by one row is amortised O(columns).
    m_cells.resize(size_t(rows) * size_t(m_columns));
    m_rows = rows;
}

void Grid::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    if (columns == m_columns)
        return;
    // A new width moves the start of each row after the first, so resizing in place would mix up
    // the cells. From 3 columns to 2, row 1 starts at 2 instead of 3, and each row's third cell is
    // dropped.
    std::vector<QString> cells(size_t(m_rows) * size_t(columns));
    const int kept = std::min(columns, m_columns);
    for (int r = 0; r < m_rows; ++r) {
        auto from = m_cells.begin() + ptrdiff_t(r) * m_columns;
        std::move(from, from + kept, cells.begin() + ptrdiff_t(r) * columns);
    }
    m_cells = std::move(cells);
    m_columns = columns;
}

bool Grid::operator==(const Grid &other) const
{
    return m_rows == other.m_rows && m_columns == other.m_columns && m_cells == other.m_cells;
}

void Grid::insertRow(int row)
{
    // A row equal to m_rows is allowed and appends at the end.
    if (row < 0 || row > m_rows)
        return;
    m_cells.insert(m_cells.begin() + ptrdiff_t(row) * m_columns, size_t(m_columns), QString());
    ++m_rows;
}

void Grid::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    auto from = m_cells.begin() + ptrdiff_t(row) * m_columns;
    m_cells.erase(from, from + m_columns);
    --m_rows;
}

void Grid::insertColumn(int column)
{
    if (column < 0 || column > m_columns)
        return;
    std::vector<QString> cells(size_t(m_rows) * size_t(m_columns + 1));
    for (int r = 0; r < m_rows; ++r) {
        auto from = m_cells.begin() + ptrdiff_t(r) * m_columns;
        auto to = cells.begin() + ptrdiff_t(r) * (m_columns + 1);
        // Cells before the column keep their place and the rest land one further on. Inserting at
        // 1 into "a", "b" gives "a", "", "b"; the gap is the new vector's own empty text.
        std::move(from, from + column, to);
        std::move(from + column, from + m_columns, to + column + 1);
    }
    m_cells = std::move(cells);
    ++m_columns;
}

void Grid::removeColumn(int column)
{
    if (column < 0 || column >= m_columns)
        return;
    std::vector<QString> cells(size_t(m_rows) * size_t(m_columns - 1));
    for (int r = 0; r < m_rows; ++r) {
        auto from = m_cells.begin() + ptrdiff_t(r) * m_columns;
        auto to = cells.begin() + ptrdiff_t(r) * (m_columns - 1);
        std::move(from, from + column, to);
        std::move(from + column + 1, from + m_columns, to + column);
    }
    m_cells = std::move(cells);
    --m_columns;
}

// The run of underscores may stand anywhere in the line, so a longer one, or one with text around
// it, also ends the row.
bool isRowSeparator(QStringView line)
{
    return line.contains(u"__________");
}

void gridSize(const QStringList &lines, int *rowCount, int *columnCount)
{
    // These sizes hold for a text without lines. The first separator replaces the 3 rows with 2,
    // the row it ends and the one it opens.
    int rows = 3;
    int columns = 3;
    int row = 0;
    int col = 0;
    for (const QString &line : lines) {
        if (isRowSeparator(line)) {
            ++row;
            rows = row + 1;
            col = 0;
            continue;
        }
        // A header of n lines gives n + 1 columns, one of them spare: "A", "B", "C" give 4. A
        // later row widens the table only when it has more lines than there are columns, so a
        // fifth line there makes it 6.
        if (row == 0)
            columns = col + 2; // the header row sets the count on every line, also to fewer columns
        else if (col > columns - 1)
            columns = col + 2;
        ++col;
    }
    if (col > columns - 1)
        columns = col;
    *rowCount = rows;
    *columnCount = columns;
}

Grid textToGrid(const QStringList &lines)
{
    // First walk the lines for the grid's size only, so the cells are placed once into a grid of
    // the final size: resizing the columns while a long header row is read would be quadratic.
    int rows = 0;
    int columns = 0;
    gridSize(lines, &rows, &columns);
    Grid grid(rows, columns);
    int row = 0;
    int col = 0;
    for (const QString &line : lines) {
        if (isRowSeparator(line)) {
            ++row;
            col = 0;
        } else {
            // A row with fewer lines than columns leaves its remaining cells empty.
            grid.setCell(col++, row, line);
        }
    }
    return grid;
}

QStringList gridToText(const Grid &grid)
{
    QStringList lines;
    lines.reserve(qsizetype(grid.rowCount()) * (grid.columnCount() + 1));
    for (int r = 0; r < grid.rowCount(); ++r) {
        // Empty cells are held back until a text follows them, so those at a row's end are not
        // written: "a", "", "b", "" becomes the lines "a", "", "b".
        int pending = 0;
        bool anyText = false;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString &text = grid.cell(c, r);
            if (text.isEmpty()) {
                ++pending;
                continue;
            }
            for (; pending > 0; --pending)
                lines.append(QString());
            lines.append(text);
            anyText = true;
        }
        // A row without text still gets one empty line, so each row has a line of its own between
        // separators.
        if (!anyText)
            lines.append(QString());
        if (r < grid.rowCount() - 1)
            lines.append(RowSeparator);
    }
    return lines;
}

void addBlankColumn(Grid &grid)
{
    grid.setColumnCount(grid.columnCount() + 1);
}

void addBlankRow(Grid &grid)
{
    grid.setRowCount(grid.rowCount() + 1);
}

namespace {

bool isColumn(const Grid &grid, int c)
{
    return c >= 0 && c < grid.columnCount();
}

// Row 0 is the header row: the row commands never take it as the focused row.
bool isDataRow(const Grid &grid, int r)
{
    return r >= 1 && r < grid.rowCount();
}

} // namespace

void insertBlankColumn(Grid &grid, int c)
{
    if (isColumn(grid, c))
        grid.insertColumn(c);
}

void insertBlankRow(Grid &grid, int r)
{
    // Row 0 is refused, so nothing goes above the header. The row count is refused as well, though
    // Grid::insertRow would take it; addBlankRow does the appending.
    if (isDataRow(grid, r))
        grid.insertRow(r);
}

QStringList copyColumn(const Grid &grid, int c)
{
    QStringList items;
    if (!isColumn(grid, c))
        return items;
    // The header cell is the first item, and pasteColumn writes it back to row 0, so a column
    // travels with its title.
    items.reserve(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        items.append(grid.cell(c, r));
    return items;
}

QStringList copyRow(const Grid &grid, int r)
{
    QStringList items;
    if (!isDataRow(grid, r))
        return items;
    items.reserve(grid.columnCount());
    for (int c = 0; c < grid.columnCount(); ++c)
        items.append(grid.cell(c, r));
    return items;
}

QStringList cutColumn(Grid &grid, int c)
{
    QStringList items = copyColumn(grid, c);
    if (!isColumn(grid, c))
        return items;
    // The only column is emptied instead of removed, so the table keeps a column to type in.
    if (grid.columnCount() > 1) {
        grid.removeColumn(c);
    } else {
        for (int r = 0; r < grid.rowCount(); ++r)
            grid.setCell(c, r, QString());
    }
    return items;
}

QStringList cutRow(Grid &grid, int r)
{
    QStringList items = copyRow(grid, r);
    if (!isDataRow(grid, r))
        return items;
    // The header and one data row always remain: of 3 rows one is removed, of 2 the data row is
    // just emptied.
    if (grid.rowCount() > 2) {
        grid.removeRow(r);
    } else {
        for (int c = 0; c < grid.columnCount(); ++c)
            grid.setCell(c, r, QString());
    }
    return items;
}

void pasteColumn(Grid &grid, int c, const QStringList &items)
{
    if (!isColumn(grid, c))
        return;
    const qsizetype count = std::min<qsizetype>(grid.rowCount(), items.size());
    for (qsizetype i = 0; i < count; ++i)
        grid.setCell(c, int(i), items.at(i));
}

void pasteRow(Grid &grid, int r, const QStringList &items)
{
    if (!isDataRow(grid, r))
        return;
    // The shorter side decides: 5 items into 3 columns drop the last two, while 2 items leave the
    // third cell's text as it was.
    const qsizetype count = std::min<qsizetype>(grid.columnCount(), items.size());
    for (qsizetype i = 0; i < count; ++i)
        grid.setCell(int(i), r, items.at(i));
}

} // namespace table
