// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "table/tablecommands.h"

#include "core/notelifecycle.h"
#include "core/statusbar.h"
#include "note/notestate.h"
#include "note/tabediting.h"
#include "table/tablemodel.h"
#include "widgets/tablegrid.h"

#include <QAction>
#include <QMenu>
#include <QScopedValueRollback>

#include <utility>

using namespace Qt::StringLiterals;

// Turns grid signals and table commands into changes of the note's table, then marks the note
// modified and refreshes the status panels. Cell edits arrive by signal in followCellEdit. The row
// and column commands go through TableModel::change, which emits no cellEdited, so they end in
// afterCommand instead. That change resets the model and loses the current cell, so a command that
// restores the focus reads it beforehand. Undo and redo rest on the text rememberCell took at a
// click, and lapse once another cell becomes current.
TableCommands::TableCommands(const NotebookSession &session, TableGrid &grid, const QList<QAction *> &gridMenu,
                             NoteLifecycle &note, TabEditing &tabEditing, StatusPanels &status)
    : m_session(session)
    , m_grid(grid)
    , m_note(note)
    , m_tabEditing(tabEditing)
    , m_status(status)
{
    PopupMenuOnGrid2 = new QMenu(&grid);
    PopupMenuOnGrid2->setObjectName(u"PopupMenuOnGrid2"_s);
    PopupMenuOnGrid2->addActions(gridMenu);
    // Without this policy Qt does not emit customContextMenuRequested, and the menu below would
    // not open.
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { PopupMenuOnGrid2->popup(m_grid.viewport()->mapToGlobal(pos)); });
    connect(&grid, &TableGrid::cellTextEdited, this, &TableCommands::followCellEdit);
    // This signal also fires for texts set through setFocusedCellText, as they pass through
    // setData too; m_settingCell tells them from typing.
    connect(grid.tableModel(), &TableModel::cellEdited, this, &TableCommands::followCellEdit);
    connect(&grid, &QAbstractItemView::clicked, this, &TableCommands::rememberCell);
    connect(&grid, &TableGrid::escapeReleased, this, &TableCommands::followCellKey);
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, &status, &StatusPanels::UpdateCursorPanels);
    // The undo value is the text of one cell: it never goes into the cell the focus moved to.
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current != m_undoCell)
            forgetUndoValue();
    });
}

void TableCommands::ToggleTableView(bool on)
{
    // A tab's name says what it holds: a table note's ends in "#".
    const QString name = m_session.currentTabName();
    if (on) {
        // A text too large for a table keeps its name and stays text.
        if (m_note.setViewMode(ViewMode::Table))
            m_tabEditing.setCurrentTabName(name + u'#');
    } else {
        // One mark comes off at most: "Plan#" becomes "Plan", and "Plan" stays as it is.
        m_tabEditing.setCurrentTabName(name.endsWith(u'#') ? name.chopped(1) : name);
        m_note.setViewMode(ViewMode::Text);
    }
}

void TableCommands::AddTableNote()
{
    m_tabEditing.addTab(u"#"_s);
}

void TableCommands::followCellEdit()
{
    // While change tracking is off, an edit neither marks the note nor adds a row.
    if (!m_session.note.changeTracking())
        return;
    if (!m_session.note.modified())
        m_note.markModified();
    // Only typing into the last row adds a row below it.
    if (m_settingCell)
        return;
    m_redoValue.reset(); // typed over: nothing to redo
    TableGrid *grid = &m_grid;
    // Both numbers count the header as row 0: in a table of 4 rows, typing in row 3 adds row 4.
    // appendRow inserts below the existing rows without a reset, so m_undoCell stays valid.
    if (grid->focusedGridRow() == grid->tableModel()->grid().rowCount() - 1)
        grid->tableModel()->appendRow();
}

QString TableCommands::focusedCellText() const
{
    const QModelIndex current = m_grid.currentIndex();
    return current.isValid() ? current.data(Qt::EditRole).toString() : QString();
}

void TableCommands::setFocusedCellText(const QString &text)
{
    const QModelIndex current = m_grid.currentIndex();
    if (!current.isValid())
        return;
    // setData reaches followCellEdit before it returns. With the flag up, that call still marks
    // the note modified but leaves the redo value and the number of rows alone.
    const QScopedValueRollback setting(m_settingCell, true);
    m_grid.tableModel()->setData(current, text, Qt::EditRole);
}

void TableCommands::appendRowWith(const QStringList &cells)
{
    // The blank row is added first, so rowCount() - 1 is the new row. Cells beyond the table's
    // width are dropped by setCell; missing ones stay empty.
    m_grid.tableModel()->change([&cells](table::Grid &g) {
        table::addBlankRow(g);
        for (int c = 0; c < cells.size(); ++c)
            g.setCell(c, g.rowCount() - 1, cells[c]);
    });
    afterCommand(true);
}

// Qt changes the current cell on the mouse press and emits clicked on the release, so the old undo
// value is forgotten before the new one is taken. A cell reached with the arrow keys has none
// until it is clicked.
void TableCommands::rememberCell()
{
    const QModelIndex current = m_grid.currentIndex();
    if (current.isValid()) {
        m_undoCell = current;
        m_undoValue = current.data(Qt::EditRole).toString();
        m_redoValue.reset();
    }
    m_status.UpdateCursorPanels();
}

void TableCommands::followCellKey()
{
    undoFocusedCell();
}

void TableCommands::undoFocusedCell()
{
    // A table shown afresh or rebuilt by a row or column command leaves the index invalid.
    const QModelIndex current = m_grid.currentIndex();
    if (!m_undoCell.isValid() || current != m_undoCell)
        return;
    const QString replaced = focusedCellText();
    setFocusedCellText(m_undoValue);
    // With "a" remembered and "ab" typed, undo writes "a" and keeps "ab" for redo. A second undo
    // finds "a" in the cell already and must not put it in place of "ab".
    if (replaced != m_undoValue)
        m_redoValue = replaced;
}

void TableCommands::redoFocusedCell()
{
    if (!m_redoValue || !m_undoCell.isValid() || m_grid.currentIndex() != m_undoCell)
        return;
    // The exchange empties m_redoValue, so a redo works once. m_undoValue stays, so the text can
    // be undone again.
    setFocusedCellText(*std::exchange(m_redoValue, std::nullopt));
}

void TableCommands::forgetUndoValue()
{
    m_undoCell = QPersistentModelIndex();
    m_undoValue.clear();
    m_redoValue.reset();
}

void TableCommands::afterCommand(bool modifies)
{
    if (modifies)
        m_note.markModified();
    m_status.UpdateCursorPanels();
}

void TableCommands::addBlankColumn()
{
    m_grid.tableModel()->change([](table::Grid &g) { table::addBlankColumn(g); });
    afterCommand(true);
}

void TableCommands::addBlankRow()
{
    m_grid.tableModel()->change([](table::Grid &g) { table::addBlankRow(g); });
    afterCommand(true);
}

void TableCommands::insertBlankColumn()
{
    TableGrid *grid = &m_grid;
    // The new column takes number c and the old one moves to c + 1, so going back to the same
    // numbers puts the focus in the blank column.
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([c](table::Grid &g) { table::insertBlankColumn(g, c); });
    grid->focusCell(r, c);
    afterCommand(true);
}

void TableCommands::insertBlankRow()
{
    TableGrid *grid = &m_grid;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([r](table::Grid &g) { table::insertBlankRow(g, r); });
    grid->focusCell(r, c);
    afterCommand(true);
}

void TableCommands::cutColumn()
{
    TableGrid *grid = &m_grid;
    const int c = grid->focusedColumn();
    // Rows and columns share one clipboard, so a cut column can be pasted as a row. A column
    // outside the table gives an empty list, which replaces what was held.
    grid->tableModel()->change([this, c](table::Grid &g) { m_rowClipboard = table::cutColumn(g, c); });
    afterCommand(true);
}

void TableCommands::copyColumn()
{
    const TableGrid *grid = &m_grid;
    m_rowClipboard = table::copyColumn(grid->tableModel()->grid(), grid->focusedColumn());
    afterCommand(false);
}

void TableCommands::pasteColumn()
{
    TableGrid *grid = &m_grid;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([this, c](table::Grid &g) { table::pasteColumn(g, c, m_rowClipboard); });
    grid->focusCell(r, c);
    afterCommand(true);
}

void TableCommands::cutRow()
{
    TableGrid *grid = &m_grid;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([this, r](table::Grid &g) { m_rowClipboard = table::cutRow(g, r); });
    // Cutting the last of 5 rows, row 4, leaves rows 0 to 3, so the focus moves up to row 3.
    // Elsewhere it stays on r, where the next row has moved up.
    grid->focusCell(qMin(r, grid->tableModel()->grid().rowCount() - 1), c);
    afterCommand(true);
}

void TableCommands::copyRow()
{
    const TableGrid *grid = &m_grid;
    m_rowClipboard = table::copyRow(grid->tableModel()->grid(), grid->focusedGridRow());
    afterCommand(false);
}

void TableCommands::pasteRow()
{
    TableGrid *grid = &m_grid;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    // Pasting overwrites row r and inserts nothing, so the focused cell keeps its numbers.
    grid->tableModel()->change([this, r](table::Grid &g) { table::pasteRow(g, r, m_rowClipboard); });
    grid->focusCell(r, c);
    afterCommand(true);
}
