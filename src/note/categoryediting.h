// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"

#include <QStringList>

#include <functional>

class CursorPositions;
class Navigation;
class NoteMoves;
class Prompts;
class TEditForm;

// The Edit dialog's commands on the category list: deleting a category renumbers the notebook
// at once, Close writes the edited list and shows the chosen category.
class CategoryEditing
{
public:
    CategoryEditing(NotebookSession &session, Navigation &navigation, CursorPositions &cursorPositions,
                    Prompts &prompts, std::function<TEditForm &()> dialog, NoteMoves &moves);
    // The dialog, once built, calls back for its deletions and edits.
    void attach(TEditForm &dialog);

    // Saves the shown note and runs the dialog.
    void editCategories();
    void DeleteCategory(int category, int categoryCount);
    void ApplyCategoryEdits(const QStringList &edited, int selectedRow);

private:
    NotebookSession &m_session;
    Navigation &m_navigation;
    CursorPositions &m_cursorPositions;
    Prompts &m_prompts;
    std::function<TEditForm &()> m_dialog; // built when first asked for
    NoteMoves &m_moves;
};
