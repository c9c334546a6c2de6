// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/settings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <future>

class CursorPositions;
class Navigation;
class NotebookLock;
class NotebookSession;
class Prompts;
class QAction;
class QWidget;
class SettingsModel;

// The working folder and the folders used before it: opens the notebook of the stored folder at
// start, changes to another folder through the folder chooser or one of the nine recent-folder
// commands of the File menu, and keeps those commands showing the recent-folders list. The list
// and the stored working folder are settings (`RecentFolders`, `WorkingDir`), changed through the
// settings model; the working folder itself is the session's. Leaving a folder saves the shown
// note and the folder's positions first, through the navigation and the cursor positions. The
// notebook's lock follows the folder shown: a notebook another window holds is not opened.
class WorkingFolders : public QObject
{
    Q_OBJECT
public:
    WorkingFolders(NotebookSession &session, SettingsModel &settings, Navigation &navigation,
                   CursorPositions &cursorPositions, Prompts &prompts, NotebookLock &lock,
                   QList<QAction *> recentCommands, QWidget &focusAfterOpen, QObject *parent = nullptr);

    // At start: the stored folder when it can be entered; with none stored, "notes1/" of the
    // start folder when it can be entered; else the start folder. Its lock is taken; when another
    // window holds it, that window comes to the front and false says this program is to end. A
    // holder that does not answer leaves the choice to the user: the notebook with Lock Text on
    // for this run, or false.
    bool ClaimWorkingFolder();
    // Claims the folder unless that was done, then shows its notebook; false as above.
    bool OpenWorkingFolder();
    // The notebook named on the command line, opened at start in place of the stored folder. Once
    // open it is as if the user had chosen it: first on the recent-folders list, and stored as
    // the working folder at exit.
    void setRequestedFolder(const QString &folder) { m_requested = folder; }
    // The settings to store at exit: Lock Text, when it was switched on only because the notebook
    // was in use, is stored as it was.
    settings::Settings valuesToStore(settings::Settings values) const;

    // The recent-folders list as the settings file gave it, on the File menu's commands.
    void LoadRecentFolders();
    void AddRecentFolder(const QString &path);
    // Commands 1 to n show the n entries; the rest are hidden.
    void ShowRecentFolders();

    // Where the sample notebook is looked for (in its folder "notes1/"), for a start from the home
    // folder that names no notebook of its own.
    QStringList programFolders;
    // Runs before a notebook's notes are first read, while this window holds its lock (the
    // renumbering left unfinished by a crash is finished there).
    std::function<void()> beforeOpening = [] {};

    void changeWorkingFolder();
    // Recent-folder command `entry` (0 for the first).
    void openRecentFolder(int entry);

    // Waits until the temporary files that killed saves left in the notebook opened last are
    // removed (they are looked for on a thread of their own).
    void waitForLeftTemporaries();

private:
    // Leaves the shown folder for `folder`, which the process has just entered: its positions are
    // written, then the other notebook is shown and put first in the list.
    void switchTo(const QString &folder, int replacedEntry);
    // Shows the notebook of the working folder, from the process's current folder.
    void openNotebook();
    // Takes the lock of `folder` in place of the shown one's; false, with a message, when another
    // window holds it.
    bool lockWhileRunning(const QString &folder);
    // Tells the user that `folder` opens without a lock, as none could be made.
    void warnUnguarded(const QString &folder);

    NotebookSession &m_session;
    SettingsModel &m_settings;
    Navigation &m_navigation;
    CursorPositions &m_cursorPositions;
    Prompts &m_prompts;
    NotebookLock &m_lock;
    QList<QAction *> m_recentCommands;
    QWidget &m_focusAfterOpen;
    // The start from the home folder makes the user's data folder, with the sample notebook on
    // first use, or falls back to the home folder (with a message) when it cannot be made.
    void makeStartFolder();

    // The process's current folder when the window was made: the folder the program started in.
    QString m_startedIn;
    bool m_claimed = false;
    QString m_requested;
    // Lock Text was switched on because the notebook was in use; what it was before.
    bool m_lockTextForRun = false;
    bool m_lockTextBefore = false;
    // The look for temporary files left in the notebook; waited for when the next one starts and
    // when the window goes.
    std::future<void> m_leftTemporaries;
};
