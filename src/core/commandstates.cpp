// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/commandstates.h"

#include "core/notelifecycle.h"
#include "settings/settingsmodel.h"
#include "widgets/actions.h"

#include <QAction>

CommandStates::CommandStates(Actions &actions, const NotebookSession &session, const SettingsModel &settings,
                             const NoteLifecycle &lifecycle)
    : m_actions(actions)
    , m_session(session)
    , m_settings(settings)
    , m_notBuilt(actions.notBuiltYet())
    , m_followSelection(settings.values().DisplayCursorPos)
{
    for (QAction *action : std::as_const(m_notBuilt))
        action->setEnabled(false);
    // Switched off, Cut and Copy stay enabled; switched on, they follow the selection again.
    connect(&settings, &SettingsModel::changed, this, [this] {
        const bool follow = m_settings.values().DisplayCursorPos;
        if (follow == m_followSelection)
            return;
        m_followSelection = follow;
        if (follow) {
            selectionChanged(m_hasSelection);
        } else {
            setEnabled(m_actions.copy, true);
            setEnabled(m_actions.cut, true);
        }
    });
    connect(&lifecycle, &NoteLifecycle::modifiedChanged, this, &CommandStates::modifiedChanged);
    connect(&lifecycle, &NoteLifecycle::viewModeChanged, this,
            [this](ViewMode mode) { setTableView(mode == ViewMode::Table); });
}

void CommandStates::setEnabled(QAction *action, bool enabled)
{
    m_wanted.insert(action, enabled);
    apply(action);
}

void CommandStates::apply(QAction *action)
{
    // A large note still loading takes no typing; no command changes its text either, as the
    // complete document that replaces the first screen would drop the change.
    const bool loading = m_session.note.loading() && m_actions.changeText().contains(action);
    action->setEnabled(m_wanted.value(action, true) && !m_notBuilt.contains(action) && !loading);
}

void CommandStates::setTableView(bool on)
{
    // The SubTab commands on the text have no table form (the list's commands have one).
    m_actions.showNoteAsTable->setChecked(on);
    for (QAction *command : m_actions.tableCommands())
        setEnabled(command, on);
    for (QAction *command : {m_actions.pasteAsSubTabAtEnd, m_actions.pasteAsSubTabAtTop, m_actions.createSubTab,
                             m_actions.tabRowCreateSubTab})
        setEnabled(command, !on);
}

void CommandStates::noteShown()
{
    for (QAction *command : m_actions.changeText())
        apply(command);
    const bool table = m_session.note.view() == ViewMode::Table;
    setTableView(table);
    updateTabCommands();
    if (table) {
        setEnabled(m_actions.copy, true);
        setEnabled(m_actions.cut, true);
    }

    modifiedChanged(m_session.note.modified());
}

void CommandStates::modifiedChanged(bool modified)
{
    setEnabled(m_actions.save, modified);
}

void CommandStates::updateTabCommands()
{
    const bool locked = m_settings.values().LockTabs;
    const int tab = m_session.position().currentTab;
    {
        const QSignalBlocker blocker(m_actions.lockTabsPosition);
        m_actions.lockTabsPosition->setChecked(locked);
    }
    setEnabled(m_actions.moveLeft, !locked && tab > 0);
    setEnabled(m_actions.moveRight, !locked && tab < m_session.tabCount() - 1);
    for (QAction *command : {m_actions.newTab, m_actions.renameTab, m_actions.deleteTab})
        setEnabled(command, !locked);
}

void CommandStates::selectionChanged(bool hasSelection)
{
    m_hasSelection = hasSelection;
    // They follow the selection with the cursor panels: with those switched off, or while a
    // note is loaded, they stay as they were.
    if (m_session.note.view() == ViewMode::Table || !m_settings.values().DisplayCursorPos ||
        !m_session.note.changeTracking())
        return;
    setEnabled(m_actions.copy, hasSelection);
    setEnabled(m_actions.cut, hasSelection);
}

void CommandStates::subTabChosen(int entry, int entries)
{
    const bool chosen = entry >= 0 && entry < entries;
    const bool inner = chosen && entry != 0 && entry != entries - 1;
    setEnabled(m_actions.selectSubTab, inner);
    setEnabled(m_actions.cutSubTab, inner);
    setEnabled(m_actions.copySubTab, inner);
    setEnabled(m_actions.pasteBeforeSubTab, chosen && entry != 0);
}

void CommandStates::temporaryWindowFocused()
{
    setEnabled(m_actions.copy, true);
    setEnabled(m_actions.cut, true);
}
