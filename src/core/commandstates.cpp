// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/commandstates.h"

#include "settings/settingsmodel.h"
#include "widgets/actions.h"

#include <QAction>

CommandStates::CommandStates(Actions &actions, const NotebookSession &session, const SettingsModel &settings)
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
            setEnabled(m_actions.Copy1, true);
            setEnabled(m_actions.cut1, true);
        }
    });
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
    const bool loading = m_session.note.loading && m_actions.changeText().contains(action);
    action->setEnabled(m_wanted.value(action, true) && !m_notBuilt.contains(action) && !loading);
}

void CommandStates::setTableView(bool on)
{
    // The SubTab commands on the text have no table form (the list's commands have one).
    m_actions.ShowInTableForm1->setChecked(on);
    for (QAction *command : m_actions.tableCommands())
        setEnabled(command, on);
    for (QAction *command :
         {m_actions.PasteSpecial, m_actions.PasteSpecialUp, m_actions.CreateSubTab1, m_actions.InsertPageBreak1})
        setEnabled(command, !on);
}

void CommandStates::noteShown()
{
    for (QAction *command : m_actions.changeText())
        apply(command);
    const bool table = m_session.note.view == ViewMode::Table;
    setTableView(table);
    updateTabCommands();
    if (table) {
        setEnabled(m_actions.Copy1, true);
        setEnabled(m_actions.cut1, true);
    }

    modifiedChanged(m_session.note.modified);
}

void CommandStates::modifiedChanged(bool modified)
{
    setEnabled(m_actions.Save1, modified);
}

void CommandStates::updateTabCommands()
{
    const bool locked = m_settings.values().LockTabs;
    const int tab = m_session.position().currentTab;
    {
        const QSignalBlocker blocker(m_actions.LockTabsPosition1);
        m_actions.LockTabsPosition1->setChecked(locked);
    }
    setEnabled(m_actions.MoveLeft2, !locked && tab > 0);
    setEnabled(m_actions.MoveRight2, !locked && tab < m_session.tabCount() - 1);
    for (QAction *command : {m_actions.AddNewTab2, m_actions.RenameTab2, m_actions.DeleteTab2})
        setEnabled(command, !locked);
}

void CommandStates::selectionChanged(bool hasSelection)
{
    m_hasSelection = hasSelection;
    // They follow the selection with the cursor panels: with those switched off, or while a
    // note is loaded, they stay as they were.
    if (m_session.note.view == ViewMode::Table || !m_settings.values().DisplayCursorPos ||
        !m_session.note.changeTracking)
        return;
    setEnabled(m_actions.Copy1, hasSelection);
    setEnabled(m_actions.cut1, hasSelection);
}

void CommandStates::subTabChosen(int entry, int entries)
{
    const bool chosen = entry >= 0 && entry < entries;
    const bool inner = chosen && entry != 0 && entry != entries - 1;
    setEnabled(m_actions.SelectSubTab, inner);
    setEnabled(m_actions.CutSubTab, inner);
    setEnabled(m_actions.CopySubTab, inner);
    setEnabled(m_actions.PasteBeforeSubTab, chosen && entry != 0);
}

void CommandStates::temporaryWindowFocused()
{
    setEnabled(m_actions.Copy1, true);
    setEnabled(m_actions.cut1, true);
}
