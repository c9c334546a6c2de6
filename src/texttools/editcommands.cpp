#include "texttools/editcommands.h"

#include "note/notestate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
template<typename Editor> void apply(Editor &editor, EditCommands::Command command)
{
    switch (command) {
    case EditCommands::Command::Undo:
        editor.undo();
        break;
    case EditCommands::Command::Cut:
        editor.cut();
        break;
    case EditCommands::Command::Copy:
        editor.copy();
        break;
    case EditCommands::Command::Paste:
        editor.paste();
        break;
    case EditCommands::Command::SelectAll:
        editor.selectAll();
        break;
    }
}
} // namespace

void EditCommands::run(Command command)
{
    // In table view the commands act on the cell being edited; the editor behind the grid is
    // never changed by them, or the change would be lost when the grid is written back.
    if (m_session.note.view == ViewMode::Table) {
        auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (cell && m_grid.isAncestorOf(cell))
            apply(*cell, command);
        return;
    }
    apply(m_temporary.hasFocus() ? m_temporary : m_note, command);
}
