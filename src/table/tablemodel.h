// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "table/tabletext.h"

#include <QAbstractTableModel>

// The grid's model: the table's rows 1 and up are the model's rows 0 and up; the header row 0
// is given as the horizontal header, so it is shown but can be neither selected nor edited.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableModel(QObject *parent = nullptr);

    const table::Grid &grid() const { return m_grid; }
    // Replaces the whole table in one reset.
    void setGrid(table::Grid grid);
    // Runs a change on the table and tells the views in one reset (for the row and column commands).
    template<typename F> void change(F &&f)
    {
        beginResetModel();
        f(m_grid);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds one empty row at the end (as typing into the last row does).
    void appendRow();

signals:
    // A cell's text was changed by an edit in the view (not by setGrid or change()).
    void cellEdited(int column, int gridRow);

private:
    table::Grid m_grid;
};
