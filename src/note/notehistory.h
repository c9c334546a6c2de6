// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/historylist.h"

#include <QObject>

struct Actions;
class CommandStates;
class Navigation;
class NoteLifecycle;
class NotebookSession;
class QAction;
class QMenu;
class QToolBar;

// The working-note history: the last notes shown, stepped through by the tool buttons
// PrevWorkNote and NextWorkNote, whose right-click menus jump several notes at once. Owns the
// history and the two menus; moves only through the navigation, and enables its two buttons
// through the command states. The history lives for one notebook and is never saved.
class NoteHistory : public QObject
{
    Q_OBJECT
public:
    // The two buttons are those the vertical tool bar made for the actions.
    NoteHistory(const NotebookSession &session, const NoteLifecycle &lifecycle, Navigation &navigation,
                CommandStates &commands, const Actions &actions, QToolBar &bar);

    // The note just shown becomes the newest entry; the notes ahead are dropped.
    void RecordHistory();
    // A notebook's category list was loaded: a new history starts.
    void ClearHistory();
    // Shows the note `steps` entries back or forward. False, with the history as it was, when
    // there is no such entry or the shown note could not be left (its save failed).
    bool GoBack(int steps);
    bool GoForward(int steps);

    const HistoryList &list() const { return m_list; }
    QMenu *backMenu() const { return m_backMenu; }
    QMenu *forwardMenu() const { return m_forwardMenu; }

private:
    bool showEntry(int steps);
    // The number of tabs category `category` has now.
    int tabCount(int category) const;
    // The menus and the two buttons as the history stands.
    void updateCommands();
    void connectButton(QAction *action, QMenu *menu, QToolBar &bar);

    const NotebookSession &m_session;
    Navigation &m_navigation;
    CommandStates &m_commands;
    const Actions &m_actions;
    HistoryList m_list;
    QMenu *m_backMenu = nullptr;
    QMenu *m_forwardMenu = nullptr;
    // On while the history itself moves to a note: that showing is the entry it moves to, not a
    // new one.
    bool m_skip = false;
};
