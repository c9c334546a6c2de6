// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"
#include "texttools/subtabrules.h"

#include <QObject>

struct Actions;
class CommandStates;
class NoteEditor;
class NoteLifecycle;
class QAction;
class QListWidget;
class QMenu;
class SettingsModel;
class StatusPanels;
class TableGrid;

// The SubTab list beside the note: one entry per SubTab between "[TOP]" and "[BOTTOM]", built
// from the shown note, with the title and link marks applied as display formats only. Owns the
// list's pop-up menu; moves through the note without editing it (the note lifecycle's notAnEdit).
class SubTabList : public QObject
{
    Q_OBJECT
public:
    SubTabList(NotebookSession &session, const SettingsModel &settings, NoteLifecycle &note, NoteEditor &editor,
               QListWidget &list, TableGrid &grid, const Actions &actions, CommandStates &commands,
               StatusPanels &status);

    void BuildSubTabList();
    // The entries of a large note's list, worked out with its marks away from the window; the
    // list is then as BuildSubTabList() would have left it. Nothing for no entries.
    void showEntries(const QStringList &entries);
    // The view changed between text and table: the list follows when the two differ in showing it.
    void viewModeChanged();
    // Moves the caret and view to list entry k; the line index of that place, or -1.
    int GoToSubTab(int k);
    void ShowLineAtTop(int line);
    void goToChosenSubTab(int k);

    QMenu *menu() const { return m_menu; }
    // The entry clicked last since the list was built, or -1.
    int lastEntry() const { return m_lastEntry; }
    QStringList entries() const;
    int count() const;
    // The note's SubTabs by where their separator lines start, for followEdit().
    QList<qsizetype> separatorStarts() const;
    // After a SubTab command changed the note's text: the list follows the edit, keeping the
    // entries of the SubTabs it did not touch.
    void followEdit(const QList<qsizetype> &separatorsBefore, const subtabs::TextEdit &edit);
    // The list in table view, where entry k stands for grid row k.
    void insertEntry(int index, const QString &entry);
    void removeEntry(int index);
    // Marks an entry as chosen without moving the caret.
    void selectEntry(int index);

signals:
    // An entry was picked; `line` is where the pick took the caret (-1: the SubTab is gone).
    void subTabPicked(int line, int entry);

private:
    // The list is shown for the view of the shown note.
    bool listWanted() const;
    // Lines of the note: a break at the very end adds no line.
    int lineCount() const;

    NotebookSession &m_session;
    const SettingsModel &m_settings;
    NoteLifecycle &m_note;
    NoteEditor &m_editor;
    QListWidget &m_list;
    TableGrid &m_grid;
    CommandStates &m_commands;
    StatusPanels &m_status;
    QMenu *m_menu = nullptr;
    int m_lastEntry = -1;
};
