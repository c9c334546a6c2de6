// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"

#include <QHash>
#include <QList>
#include <QObject>

struct Actions;
class NoteLifecycle;
class QAction;
class SettingsModel;

// Which commands can run: one place decides, from the shown note, the position, the settings
// and the editor's selection. A command whose handler is not built stays disabled whatever
// else says.
class CommandStates : public QObject
{
    Q_OBJECT
public:
    CommandStates(Actions &actions, const NotebookSession &session, const SettingsModel &settings,
                  const NoteLifecycle &lifecycle);

    void setEnabled(QAction *action, bool enabled);

    // After a note is shown, or is complete: the commands that change the text (none while a
    // large note loads), table commands and their check mark, the paste commands, Save, and
    // the tab commands of the position.
    void noteShown();
    void modifiedChanged(bool modified);
    // The tab commands: moving needs a neighbour, and none runs while the tabs are locked.
    void updateTabCommands();
    // Copy and Cut need a selection in text view; in table view they act on the cell.
    void selectionChanged(bool hasSelection);
    // The table commands and the check mark of the table view.
    void setTableView(bool on);
    // The SubTab commands after entry `entry` of the SubTab list was chosen: the first and last
    // entries ("[TOP]", "[BOTTOM]") are no SubTab, and nothing can be pasted before the top.
    // No entry chosen (-1): none of them.
    void subTabChosen(int entry, int entries);
    // The temporary window took the focus: Copy and Cut work there whatever the note's selection.
    void temporaryWindowFocused();

private:
    void apply(QAction *action);

    Actions &m_actions;
    const NotebookSession &m_session;
    const SettingsModel &m_settings;
    QList<QAction *> m_notBuilt;
    bool m_followSelection;          // Cut and Copy follow the selection (`DisplayCursorPos`)
    bool m_hasSelection = false;     // as last reported
    QHash<QAction *, bool> m_wanted; // as last set, before the note's loading is taken into account
};
