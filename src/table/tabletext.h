// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace table {

// A table note's cells: row 0 is the header row; every row has the same number of columns.
class Grid
{
public:
    Grid() = default;
    Grid(int rows, int columns);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Reading outside the grid gives an empty text; writing there is ignored.
    const QString &cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    bool contains(int column, int row) const { return column >= 0 && column < m_columns && row >= 0 && row < m_rows; }
    // Resizing keeps the cells that stay inside and empties the new ones.
    void setRowCount(int rows);
    void setColumnCount(int columns);

    bool operator==(const Grid &other) const;

    // For the row and column commands: whole rows and columns in place.
    void insertRow(int row);
    void removeRow(int row);
    void insertColumn(int column);
    void removeColumn(int column);

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<QString> m_cells; // row-major
};

// A line that contains ten underscores anywhere is a row boundary when a table is read.
bool isRowSeparator(QStringView line);
inline const QString RowSeparator = QStringLiteral("__________");

// Reads a note's lines as a table: a text with n row separators gives n + 1 rows, one without any
// keeps 3 (the header and two empty rows); columns are one more than the header's cells (3 for
// an empty header), and a later row reaching past the last column grows the grid to that column
// plus 2.
Grid textToGrid(const QStringList &lines);
// The rows and columns textToGrid gives for the lines, without making the grid.
void gridSize(const QStringList &lines, int *rows, int *columns);
// The written form: cells one per line, pending empty cells written only before a non-empty cell,
// a row without text as one empty line, ten underscores between rows, nothing after the last.
QStringList gridToText(const Grid &grid);

// The row and column commands. c and r are the focused column and row; row 0 can never be the
// focused row but column commands reach into it. The row clipboard holds one text per cell.
// A column outside 0..C-1 or a row outside 1..R-1 changes nothing and copies nothing.
void addBlankColumn(Grid &grid);
void addBlankRow(Grid &grid);
void insertBlankColumn(Grid &grid, int c);
void insertBlankRow(Grid &grid, int r);
QStringList copyColumn(const Grid &grid, int c);
QStringList copyRow(const Grid &grid, int r);
QStringList cutColumn(Grid &grid, int c); // the grid keeps at least one column: the only one is emptied
QStringList cutRow(Grid &grid, int r);    // a grid of 2 rows keeps 2 rows: its row 1 is emptied
void pasteColumn(Grid &grid, int c, const QStringList &items);
void pasteRow(Grid &grid, int r, const QStringList &items);

} // namespace table
