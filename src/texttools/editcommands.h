#pragma once

class QPlainTextEdit;
class QWidget;
class NotebookSession;

// Undo, Cut, Copy, Paste and Select All act where the user works: on the cell being edited in
// table view, on the temporary window while it has the focus, otherwise on the note.
class EditCommands
{
public:
    enum class Command { Undo, Cut, Copy, Paste, SelectAll };

    EditCommands(const NotebookSession &session, QPlainTextEdit &note, QPlainTextEdit &temporary, QWidget &grid)
        : m_session(session)
        , m_note(note)
        , m_temporary(temporary)
        , m_grid(grid)
    {}

    void run(Command command);

private:
    const NotebookSession &m_session;
    QPlainTextEdit &m_note;
    QPlainTextEdit &m_temporary;
    QWidget &m_grid;
};
