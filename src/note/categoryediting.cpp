// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/categoryediting.h"

#include "core/cursorpositions.h"
#include "core/navigation.h"
#include "core/notemoves.h"
#include "core/prompts.h"
#include "dialogs/categoriesdialog.h"
#include "store/filewrite.h"
#include "store/positionfile.h"
#include "store/renumber.h"
#include "store/renumberstep.h"

// Keeps references only, so the objects passed in must outlive this one. The dialog function is
// stored here and not called until editCategories needs the dialog.
CategoryEditing::CategoryEditing(NotebookSession &session, Navigation &navigation, CursorPositions &cursorPositions,
                                 Prompts &prompts, std::function<TEditForm &()> dialog, NoteMoves &moves)
    : m_session(session)
    , m_navigation(navigation)
    , m_cursorPositions(cursorPositions)
    , m_prompts(prompts)
    , m_dialog(std::move(dialog))
    , m_moves(moves)
{}

// The callbacks capture this object, so it must still exist whenever the dialog calls them.
void CategoryEditing::attach(TEditForm &dialog)
{
    dialog.deleteCategory = [this](int row, int rows) { DeleteCategory(row, rows); };
    dialog.applyEdits = [this](const QStringList &edited, int row) { ApplyCategoryEdits(edited, row); };
}

void CategoryEditing::editCategories()
{
    // When the shown note cannot be left, the dialog does not open and nothing changes.
    if (!m_navigation.leave())
        return;
    TEditForm &dialog = m_dialog();
    // Refills the dialog at each run with the list held in memory, since the dialog may have been
    // used before.
    dialog.prepare(m_session.categoryList.entries, m_session.position().currentCategory);
    m_prompts.execDialog(dialog);
}

// Deletes category d of n. The checks and the plan come first, so a refusal there returns before
// the list or the positions are touched.
void CategoryEditing::DeleteCategory(int d, int n)
{
    const QString folder = m_session.folders.working;
    store::PositionFile &positions = m_cursorPositions.file();
    QString error;
    if (!store::checkNotebookWritable(folder, positions, &error)) {
        m_prompts.error(error);
        return;
    }
    if (!m_moves.readyToRenumber())
        return;
    store::RenumberStep step;
    if (!store::planDeleteCategory(folder, d, n, &step, &error)) {
        m_prompts.error(error);
        return;
    }
    // The category list on disk follows in the same step, so the notebook stays whole even if
    // the program ends before the dialog is closed.
    store::ListFile &list = m_session.categoryList;
    // The shortened list is built in a copy; the session's own list changes only once the
    // renumbering is done or pending.
    store::ListFile after = list;
    // A category can lie beyond the listed names; the step then carries no list.
    if (d < after.entries.size()) {
        step.name = after.entries[d];
        after.entries.removeAt(d);
        step.lists = {{store::CategoryListFile, after}};
    }
    m_moves.categoryDeleting(d);
    bool pending = false;
    const bool done = m_moves.renumber(step, &error, &pending);
    if (!done)
        m_prompts.error(error);
    // Done or pending, the step counts as taken and memory must follow it. Only when it is neither
    // does the method stop here, with list and positions as they were.
    if (!done && !pending)
        return;
    step.movePositions(positions);
    m_cursorPositions.save();
    if (d < list.entries.size()) {
        list.entries.removeAt(d);
        // After a finished step the list was already part of it; the separate write is for the
        // pending case.
        if (!done && !store::writeListFile(folder + store::CategoryListFile, list, &error))
            m_prompts.error(error);
    }
    // Comes last, so that navigation sees the shortened list and the moved positions.
    m_navigation.categoryRemoved(d);
}

void CategoryEditing::ApplyCategoryEdits(const QStringList &edited, int selectedRow)
{
    store::ListFile &list = m_session.categoryList;
    const QString path = m_session.folders.working + store::CategoryListFile;
    QString error;
    bool written = false;
    if (edited.isEmpty()) {
        // No category left: the notebook falls back to its single default category.
        written = store::removeIfExists(path, &error);
        if (written) {
            list.entries = QStringList{store::DefaultCategory};
            list.fromFile = false;
        }
    } else {
        // Starting from a copy keeps the list's other fields and leaves the session untouched if
        // the write fails.
        store::ListFile candidate = list;
        candidate.entries = edited;
        written = store::writeListFile(path, candidate, &error);
        if (written) {
            list = candidate;
            list.fromFile = true;
        }
    }
    int category = 0;
    if (written) {
        // A row outside the list selects the first category: with three entries, row 3 or -1 gives
        // 0.
        category = selectedRow >= 0 && selectedRow < list.entries.size() ? selectedRow : 0;
    } else {
        // Said once; the window then shows the categories as they are on disk, so that no
        // category it offers lacks its files.
        m_prompts.error(error);
        store::ListFile onDisk;
        // Loaded into a separate object, so a failed load leaves the list in memory as it was.
        if (store::loadCategoryList(m_session.folders.working, &onDisk, nullptr))
            list = onDisk;
        const int current = m_session.position().currentCategory;
        category = current >= 0 && current < list.entries.size() ? current : 0;
    }
    // Runs after success and failure alike, with an index already checked against the list now in
    // memory.
    m_navigation.categoriesReloaded(category);
}
