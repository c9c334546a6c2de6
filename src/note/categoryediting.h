#pragma once

#include "note/notestate.h"

#include <QStringList>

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
                    Prompts &prompts, TEditForm &dialog, NoteMoves &moves);

    // Saves the shown note and runs the dialog.
    void EditCategories1Click();
    void DeleteCategory(int category, int categoryCount);
    void ApplyCategoryEdits(const QStringList &edited, int selectedRow);

private:
    NotebookSession &m_session;
    Navigation &m_navigation;
    CursorPositions &m_cursorPositions;
    Prompts &m_prompts;
    TEditForm &m_dialog;
    NoteMoves &m_moves;
};
