// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class TableModel;

// The grid of a table note: the table's header row as the column headers (shown, never selected
// or edited), rows 1 and up as cells edited in place. Draws the horizontal and vertical cell
// lines as chosen, and reports the first keystroke of an edit, not only its end.
class TableGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TableGrid(QWidget *parent = nullptr);

    // How a cell of a note that can be saved starts an edit.
    static constexpr EditTriggers EditTriggersWhenWritable =
        AnyKeyPressed | DoubleClicked | EditKeyPressed | SelectedClicked;

    TableModel *tableModel() const { return m_model; }
    void setCellLines(bool horizontal, bool vertical);
    bool horizontalLines() const { return m_horizontal; }
    bool verticalLines() const { return m_vertical; }

    // Column widths after a fill: each column 64 pixels, widened to its widest text plus 5.
    // Only texts long enough to pass the width are measured.
    void fitColumns();
    // The focused cell in the table's own numbering (header row 0).
    int focusedGridRow() const;
    int focusedColumn() const;
    void focusCell(int gridRow, int column);
    // Hands the text of a cell still being edited to the table, so that saving never misses it.
    void commitEditing();
    // Fills the grid with the table of a note's lines, fits its columns and focuses the first cell.
    void showTable(const QStringList &lines);
    // The note's lines for the grid as it stands, the cell being edited included.
    QStringList tableLines();

signals:
    // The text of the focused cell is being edited (each keystroke).
    void cellTextEdited();
    void escapeReleased();
    // A cell's editor was made for an edit in place.
    void cellEditorOpened(QWidget *editor);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    friend class GridLinesDelegate;
    TableModel *m_model = nullptr;
    bool m_horizontal = true;
    bool m_vertical = false;
    QPointer<QWidget> m_editor;
};

// Draws the chosen cell lines and hands out editors that report each keystroke.
class GridLinesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridLinesDelegate(TableGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TableGrid *m_grid;
};
