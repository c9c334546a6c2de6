// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"

#include <QObject>
#include <QString>

#include <optional>

#include <functional>

class CursorPositions;
class Navigation;
class NoteLifecycle;
class NoteMoves;
class Prompts;
class TFormCategories;

// The commands that add, rename, delete, duplicate and reorder the tabs of the current category
// and move a tab to another category. The renumbering of files is store logic; this class keeps
// the tab list and its file in step with it and moves through the navigation.
class TabEditing : public QObject
{
    Q_OBJECT
public:
    TabEditing(NotebookSession &session, Navigation &navigation, NoteLifecycle &note, CursorPositions &cursorPositions,
               Prompts &prompts, std::function<TFormCategories &()> moveDialog, NoteMoves &moves);

    // Asks for a tab name, proposing `proposed`, or "tab" + (number of tabs + 1) when it is empty.
    std::optional<QString> askTabName(const QString &proposed = {});
    // Adds a tab at the end of the current category and shows it; the caller has left the shown
    // note. False when the tab list cannot be written.
    bool appendTab(const QString &name);

    // Leaves the shown note, asks for a name and shows the new tab; `suffix` ends its name.
    void addTab(const QString &suffix = {});
    void addNewTab() { addTab(); }
    void renameCurrentTab();
    void askDeleteCurrentTab();
    void duplicateNote();
    void moveTabLeft();
    void moveTabRight();
    void askMoveToCategory();

    // Renames a tab of the current category in its tab list file, the tab row and the tree.
    void renameTab(int tab, const QString &name);
    void setCurrentTabName(const QString &name);

    // With `toTrash`, the deleted note goes into the trash first (the Delete command).
    bool DeleteCurrentTab(bool toTrash = false);
    void SwapTabs(int a, int b);
    void MoveTabToCategory(int target);

private:
    // Adds the tab to the list and its file; its number, or -1 when the file cannot be written.
    int addTabToList(const QString &name);
    bool removeCurrentTab(bool toTrash);
    bool writeTabList();
    // Checks before files are renumbered; false (and reported) when the notebook cannot be written.
    bool readyToRenumber();
    void reportIfFailed(bool done, const QString &error);

    NotebookSession &m_session;
    Navigation &m_navigation;
    NoteLifecycle &m_note;
    CursorPositions &m_cursorPositions;
    Prompts &m_prompts;
    std::function<TFormCategories &()> m_moveDialog; // built when first asked for
    NoteMoves &m_moves;
};
