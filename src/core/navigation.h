// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"

#include <QObject>

class CursorPositions;
class NoteLifecycle;
class Prompts;
class QComboBox;
class QIcon;
class QTreeWidget;
class QTreeWidgetItem;
class SettingsModel;
class TabRow;

// Moves through the notebook. The only writer of the current category and tab: every move goes
// through it, saves the shown note once (and stays when that fails), loads the tab list when the
// category changes and shows the note. Keeps the category drop-down list, the tab row and the
// tree in step with the lists of the session.
class Navigation : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QComboBox *categories = nullptr;
        TabRow *tabRow = nullptr;
        QTreeWidget *tree = nullptr;
    };

    Navigation(NotebookSession &session, const SettingsModel &settings, Widgets widgets, NoteLifecycle &note,
               CursorPositions &cursorPositions, Prompts &prompts);

    // Loads the notebook of the working folder and shows the category and tab last used.
    void openNotebook();
    // Saves the shown note before a move; false when it could not be saved, and the move must
    // not happen.
    bool leave();
    // Leaves the shown note and shows the note of tab `tab` in `category`.
    bool goTo(int category, int tab);
    bool goToTab(int tab);
    // Shows a category at the tab remembered for it, or its first.
    bool goToCategory(int category);
    // Shows the current note again from its file, without saving it: for a caller that has just
    // saved, or whose files were renumbered under the shown note.
    void reload();
    void showWithoutSaving(int category, int tab);
    // The shown note keeps its text but now stands at another tab (the tabs were reordered).
    void followShownNote(int tab);
    // The notebook's files were written under the window (a sync brought another machine's
    // changes): the category and tab lists are read again and the note at `tab` of `category`
    // (clamped to what is there now) is shown from its file, without saving the note shown
    // before, which the caller saved.
    void notebookRewritten(int category, int tab);
    // The category list was edited: the lists and the tree follow it and `category` is shown at
    // its remembered tab, or the tab that was current.
    void categoriesReloaded(int category);

    // The tab list of the current category changed; the tab row and the tree follow.
    void tabAppended();
    void tabRemoved(int tab);
    void tabRenamed(int tab);
    void categoryRemoved(int category);

    void showChosenCategory(int selected);
    void showChosenTab(int selected);
    void showChosenTreeItem(QTreeWidgetItem *node);
    void renameFromTree(QTreeWidgetItem *node, int column);
    void goToNextTab();
    void goToPrevTab();
    void goToNextCategory();
    void goToPrevCategory();
    int CategoryTabWidth() const;
    void SetCategoryTabWidth(int width);
    void askTabsSize();

    void updateTitle();
    // The tree's node of the current category, and of the current tab under it.
    QTreeWidgetItem *currentCategoryNode() const;
    void selectCurrentTabNode();

signals:
    void titleChanged(const QString &title);
    // The current tab or the tab list changed without a note being shown.
    void positionChanged();
    // The user edited the label of the current tab's node in the tree.
    void tabLabelEdited(int tab, const QString &name);
    // The category list of the working folder was loaded, before its first note is shown: what
    // was kept of the notebook open before is over.
    void categoryListLoaded();

private:
    void loadCategories();
    void fillCategoryWidgets();
    // Makes `category` current and loads its tab list. With `remembered`, the tab is the one
    // remembered for the category, or `tab` when nothing is remembered; otherwise it is `tab`.
    void enterCategory(int category, int tab, bool remembered);
    void show();
    void syncTabNodes();
    int clampedTab(int tab) const;
    void selectComboEntry(int index);

    NotebookSession &m_session;
    const SettingsModel &m_settings;
    Widgets m_ui;
    NoteLifecycle &m_note;
    CursorPositions &m_cursorPositions;
    Prompts &m_prompts;
};
