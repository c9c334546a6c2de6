/*
 * Refreshes the status bar from the text editor or the table grid and from the flags of the shown
 * note. A refresh of the note's type, file and modified state ends by refreshing the cursor and
 * size panels too, while insert mode is updated on its own. Nothing is cached here, so each call
 * reads the form's current state.
 */
#include "note/statusbar.h"

#include "note/noteeditor.h"
#include "note/notelifecycle.h"
#include "note/statustext.h"
#include "note/tform1.h"
#include "table/tablegrid.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QTableView>

StatusPanels::StatusPanels(TForm1 &form)
    : m_form(form)
{}

void StatusPanels::UpdateCursorPanels()
{
    TForm1 &f = m_form;
    // While either flag is off, the panels keep their last text, and Copy and Cut keep their last
    // state.
    if (!f.held().DisplayCursorPos || !f.note().changeTracking)
        return;
    QLabel *const *panels = f.ui().panels;
    if (f.lifecycle().tableViewOn()) {
        QTableView *grid = f.ui().TableStringGrid1;
        const QModelIndex current = grid->currentIndex();
        const QAbstractItemModel *model = grid->model();
        // Model indexes count from 0 and the panel from 1. Without a current cell both are -1,
        // which shows as 0.
        panels[0]->setText(status::cursorPanel(current.row() + 1, current.column() + 1));
        panels[1]->setText(status::tableSizePanel(model ? model->rowCount() + 1 : 0, model ? model->columnCount() : 0));
        return;
    }
    NoteEditor *editor = f.ui().memo1;
    const qsizetype p = editor->crlfCursorPosition();
    int line = 0;
    qsizetype lineStart = 0;
    editor->cursorLine(&line, &lineStart);
    // With the cursor at offset 12 in a line that starts at 10, the column shown is 3.
    panels[0]->setText(status::cursorPanel(line + 1, int(p - lineStart + 1)));
    int lines = 0;
    qsizetype characters = 0;
    editor->textSize(&lines, &characters);
    panels[1]->setText(status::sizePanel(lines, int(characters)));
    const bool selection = editor->textCursor().hasSelection();
    f.setCommandEnabled(f.actions().Copy1, selection);
    f.setCommandEnabled(f.actions().cut1, selection);
}

void StatusPanels::UpdateKindPanels()
{
    TForm1 &f = m_form;
    const ShownNote &note = f.note();
    f.ui().panels[4]->setText(status::kindPanel(note.kind));
    const QString file = note.kind == NoteKind::Linked ? note.linkTarget : note.shownFileName;
    f.ui().panels[5]->setText(status::filePanel(file, note.readOnlyReason));
    setModifiedPanel(note.modified);
    UpdateCursorPanels();
}

void StatusPanels::memo1KeyUp()
{
    m_form.ui().panels[3]->setText(status::insertPanel(m_form.ui().memo1->insertMode()));
}

void StatusPanels::setModifiedPanel(bool modified)
{
    m_form.ui().panels[2]->setText(status::modifiedPanel(modified, !m_form.note().readOnlyReason.isEmpty()));
}
