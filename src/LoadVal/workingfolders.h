#pragma once

#include <QList>
#include <QObject>
#include <QString>

class CursorPositions;
class Navigation;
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
// note and the folder's positions first, through the navigation and the cursor positions.
class WorkingFolders : public QObject
{
    Q_OBJECT
public:
    WorkingFolders(NotebookSession &session, SettingsModel &settings, Navigation &navigation,
                   CursorPositions &cursorPositions, Prompts &prompts, QList<QAction *> recentCommands,
                   QWidget &focusAfterOpen, QObject *parent = nullptr);

    // At start: the stored folder when it can be entered; with none stored, "notes1/" of the
    // start folder when it can be entered; else the start folder. Then its notebook is shown.
    void OpenWorkingFolder();

    // The recent-folders list as the settings file gave it, on the File menu's commands.
    void LoadRecentFolders();
    void AddRecentFolder(const QString &path);
    // Commands 1 to n show the n entries; the rest are hidden.
    void ShowRecentFolders();

    void Changeworkingfolder1Click();
    // Recent-folder command `entry` (0 for the first).
    void folder9Click(int entry);

private:
    // Leaves the shown folder for `folder`, which the process has just entered: its positions are
    // written, then the other notebook is shown and put first in the list.
    void switchTo(const QString &folder, int replacedEntry);
    // Shows the notebook of the working folder, from the process's current folder.
    void openNotebook();

    NotebookSession &m_session;
    SettingsModel &m_settings;
    Navigation &m_navigation;
    CursorPositions &m_cursorPositions;
    Prompts &m_prompts;
    QList<QAction *> m_recentCommands;
    QWidget &m_focusAfterOpen;
};
