// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "table/tablemodel.h"

#include <algorithm>

TableModel::TableModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void TableModel::setGrid(table::Grid grid)
{
    beginResetModel();
    m_grid = std::move(grid);
    endResetModel();
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // A grid with no rows gives 0 here, not -1.
    return std::max(m_grid.rowCount() - 1, 0);
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_grid.columnCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() also turns down an index of another model or one outside the present rows and
    // columns.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_grid.cell(index.column(), index.row() + 1);
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return false;
    const int gridRow = index.row() + 1;
    // A cell is one line of the note: a line break would split it into a cell below (a drop or a
    // middle-click brings one), so only the first line is taken.
    QString text = value.toString();
    const auto lineEnd = std::find_if(
        text.cbegin(), text.cend(), [](QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; });
    text.truncate(lineEnd - text.cbegin());
    // Closing an editor without a change must not mark the note modified.
    if (text == m_grid.cell(index.column(), gridRow))
        return true;
    m_grid.setCell(index.column(), gridRow, text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit cellEdited(index.column(), gridRow);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_grid.columnCount())
            return {};
        return m_grid.cell(section, 0);
    }
    if (section < 0 || section >= rowCount())
        return {};
    return section + 1; // the grid's own row number, the header row being row 0
}

void TableModel::appendRow()
{
    // A grid without even a header row gains no visible row: the new row becomes the header.
    if (m_grid.rowCount() == 0) {
        // The number of visible rows stays 0, so there is no inserted row to announce; a reset
        // makes the views read the header again.
        change([](table::Grid &grid) { table::addBlankRow(grid); });
        return;
    }
    // Taken before the row is added: 4 grid rows show as 3, so the new one is model row 3. Qt
    // needs beginInsertRows() before the data changes.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    table::addBlankRow(m_grid);
    endInsertRows();
}
