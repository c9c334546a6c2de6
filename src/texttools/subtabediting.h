// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class EditCommands;
class NoteEditor;
class NoteLifecycle;
class NotebookSession;
class SettingsModel;
class SubTabList;
class TableCommands;
class TableGrid;

// SubTabs as units: Create SubTab at the caret, select, cut or copy the text of the SubTab last
// chosen in the list, paste before it, and paste the clipboard as a new SubTab at the end or the
// top of the note. In table view the list's commands work on grid rows. Every command keeps the
// SubTab list in step with what it did to the text.
class SubTabEditing : public QObject
{
    Q_OBJECT
public:
    SubTabEditing(NotebookSession &session, const SettingsModel &settings, NoteLifecycle &note, NoteEditor &editor,
                  SubTabList &list, EditCommands &edit, TableCommands &table, TableGrid &grid);

    void CreateSubTab();
    // Selects the text of SubTab entry k: from its separator line to the next one, or to the end
    // of the note. False (nothing selected) when the text has no such SubTab.
    bool SelectSubTabText(int k);
    void selectSubTab();
    void cutSubTab();
    void copySubTab();
    void pasteBeforeSubTab();
    void pasteAsSubTabAtEnd();
    void pasteAsSubTabAtTop();

private:
    bool tableView() const;

    NotebookSession &m_session;
    const SettingsModel &m_settings;
    NoteLifecycle &m_note;
    NoteEditor &m_editor;
    SubTabList &m_list;
    EditCommands &m_edit;
    TableCommands &m_table;
    TableGrid &m_grid;
};
