// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class CommandStates;
class NoteEditor;
class NotebookSession;
class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class TableCommands;
class TableGrid;

// Undo, Redo, Cut, Copy, Paste and Select All, one set of commands whose target each command chooses
// anew: the temporary window while it has the keyboard focus, else the focused cell in table
// view, else the note. Also the temporary window's two transfer buttons. Paste into the note
// takes the clipboard as plain text only, and leaves only that plain text on the clipboard.
class EditCommands : public QObject
{
    Q_OBJECT
public:
    // `toTemporary` and `fromTemporary` are the temporary window's two buttons: the note's
    // selection into the window, and the window's selection into the note.
    EditCommands(const NotebookSession &session, NoteEditor &note, QPlainTextEdit &temporary, QPlainTextEdit &holder,
                 TableGrid &grid, TableCommands &table, CommandStates &commands, const QAbstractButton &toTemporary,
                 const QAbstractButton &fromTemporary);

    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void copyToHolder();
    void pasteFromHolder();

    bool temporaryHasFocus() const;
    // The clipboard's text as plain text, in the editor's form ("\n" breaks, no NUL), left in the
    // plain-text holder and, when there is any, put back on the clipboard alone.
    QString takePlainClipboard();
    // Paste into the note at its caret: the plain text pasted, empty when there was none (the
    // note is then left as it was).
    QString pasteIntoNote();

signals:
    // A paste key (Ctrl+V, Shift+Insert) was pressed in the note or in a cell being edited, or
    // Paste chosen in a cell's menu: the window runs the Paste command for it, as for its button.
    void pasteKeyPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Target { Temporary, Cell, Grid, Note };
    Target target() const;
    QLineEdit *editedCell() const;
    bool textLocked() const;
    void takePasteKeysOf(QWidget *widget);
    void showCellMenu(QLineEdit &cell, QPoint where);

    const NotebookSession &m_session;
    NoteEditor &m_note;
    QPlainTextEdit &m_temporary;
    QPlainTextEdit &m_holder;
    TableGrid &m_grid;
    TableCommands &m_table;
    CommandStates &m_commands;
};
