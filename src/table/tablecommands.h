// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>

#include <optional>

class NoteLifecycle;
class QAction;
class QMenu;
class StatusPanels;
class TabEditing;
class TableGrid;
class NotebookSession;

// Table notes: switches a note between text and table view (its tab's name ends in "#" as a
// table), adds table notes, and runs the row and column commands with their private row
// clipboard. Owns the row clipboard, the undo value of a cell and the grid's pop-up menu.
class TableCommands : public QObject
{
    Q_OBJECT
public:
    TableCommands(const NotebookSession &session, TableGrid &grid, const QList<QAction *> &gridMenu,
                  NoteLifecycle &note, TabEditing &tabEditing, StatusPanels &status);

    // Shows the note in table view when `on`, in text view otherwise.
    void ToggleTableView(bool on);
    void AddTableNote();

    void followCellEdit();
    void rememberCell();
    void followCellKey();

    void addBlankColumn();
    void addBlankRow();
    void insertBlankColumn();
    void insertBlankRow();
    void cutColumn();
    void copyColumn();
    void pasteColumn();
    void cutRow();
    void copyRow();
    void pasteRow();

    const QStringList &rowClipboard() const { return m_rowClipboard; }
    // Gives the focused cell back the text it had when it was last clicked (Undo and Esc). The
    // text belongs to that cell alone: once the focus moves on or the cells are rebuilt, nothing.
    void undoFocusedCell();
    // Gives the cell back the text an undo took from it, while nothing else changed it.
    void redoFocusedCell();
    QString focusedCellText() const;
    // Gives the focused cell a text by the program's hand (a paste, a cut, an undo); marks the
    // note modified when the text changed.
    void setFocusedCellText(const QString &text);
    // Adds a row at the end of the table with these cells; the note is modified.
    void appendRowWith(const QStringList &cells);
    QMenu *PopupMenuOnGrid2 = nullptr;

private:
    void afterCommand(bool modifies);
    void forgetUndoValue();

    const NotebookSession &m_session;
    TableGrid &m_grid;
    NoteLifecycle &m_note;
    TabEditing &m_tabEditing;
    StatusPanels &m_status;
    QStringList m_rowClipboard;
    // The cell the undo value was taken from, in the model's numbering; invalid when none.
    QPersistentModelIndex m_undoCell;
    QString m_undoValue;
    // The text an undo replaced; held while the cell keeps the undo's text.
    std::optional<QString> m_redoValue;
    bool m_settingCell = false;
};
