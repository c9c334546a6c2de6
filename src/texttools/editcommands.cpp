// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/editcommands.h"

#include "core/commandstates.h"
#include "note/notestate.h"
#include "store/textcodec.h"
#include "table/tablecommands.h"
#include "table/tablemodel.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The text of a selection with line breaks as "\n" (a selection holds paragraph separators).
QString selectedPlainText(const QTextCursor &cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString firstLine(const QString &text)
{
    const auto end = std::find_if(text.cbegin(), text.cend(),
                                  [](QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; });
    return text.left(end - text.cbegin());
}
} // namespace

EditCommands::EditCommands(const NotebookSession &session, NoteEditor &note, QPlainTextEdit &temporary,
                           QPlainTextEdit &holder, TableGrid &grid, TableCommands &table, CommandStates &commands,
                           const QAbstractButton &toTemporary, const QAbstractButton &fromTemporary)
    : m_session(session)
    , m_note(note)
    , m_temporary(temporary)
    , m_holder(holder)
    , m_grid(grid)
    , m_table(table)
    , m_commands(commands)
{
    takePasteKeysOf(&note);
    temporary.installEventFilter(this);
    connect(&grid, &TableGrid::cellEditorOpened, this, &EditCommands::takePasteKeysOf);
    connect(&toTemporary, &QAbstractButton::clicked, this, &EditCommands::copyToHolder);
    connect(&fromTemporary, &QAbstractButton::clicked, this, &EditCommands::pasteFromHolder);
}

void EditCommands::takePasteKeysOf(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool EditCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The note's selection may have disabled Copy and Cut; in the temporary window they work.
    if (watched == &m_temporary && event->type() == QEvent::FocusIn)
        m_commands.temporaryWindowFocused();
    // A text box's own paste would take the clipboard as it is, several lines into a cell or
    // another program's formatting into the note: its paste keys run the Paste command instead.
    // The temporary window's own paste is the command's (and works while a large note loads).
    const bool keys = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (keys && watched != &m_temporary) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            key->accept();
            if (event->type() == QEvent::KeyPress)
                emit pasteKeyPressed();
            return true;
        }
    }
    // Text of several lines dropped into a cell: its first line goes in at the drop, and the
    // cell's own text stays (the cell would otherwise keep only what comes before the break).
    if (event->type() == QEvent::Drop) {
        auto *cell = qobject_cast<QLineEdit *>(watched);
        auto *drop = static_cast<QDropEvent *>(event);
        const QString text = drop->mimeData() ? drop->mimeData()->text() : QString();
        if (cell && m_grid.isAncestorOf(cell) && !cell->isReadOnly() && firstLine(text) != text) {
            cell->setCursorPosition(cell->cursorPositionAt(drop->position().toPoint()));
            cell->insert(firstLine(text));
            drop->acceptProposedAction();
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        if (auto *cell = qobject_cast<QLineEdit *>(watched); cell && m_grid.isAncestorOf(cell)) {
            showCellMenu(*cell, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditCommands::showCellMenu(QLineEdit &cell, QPoint where)
{
    // The cell editor's own menu, with its Paste the Paste command, which also takes HTML.
    QMenu *menu = cell.createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt names the item only by its caption, in Qt's own translation.
    const QString pasteCaption = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *paste : menu->actions()) {
        if (paste->text().section(u'\t', 0, 0) != pasteCaption)
            continue;
        disconnect(paste, &QAction::triggered, &cell, nullptr);
        connect(paste, &QAction::triggered, this, &EditCommands::pasteKeyPressed);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        paste->setEnabled(!cell.isReadOnly() && data && (data->hasText() || data->hasHtml()));
    }
    menu->popup(where);
}

bool EditCommands::temporaryHasFocus() const
{
    return m_temporary.hasFocus();
}

// An open cell editor is a line edit inside the grid. The ancestor test keeps out line edits
// elsewhere in the program that happen to have the focus.
QLineEdit *EditCommands::editedCell() const
{
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return cell && m_grid.isAncestorOf(cell) ? cell : nullptr;
}

EditCommands::Target EditCommands::target() const
{
    if (temporaryHasFocus())
        return Target::Temporary;
    if (m_session.note.view() == ViewMode::Table)
        return editedCell() ? Target::Cell : Target::Grid;
    return Target::Note;
}

// Plain text is preferred, and HTML is converted only when the clipboard offers no text. Content
// with neither, such as an image, gives an empty text and stays on the clipboard, though the
// holder is emptied.
QString EditCommands::takePlainClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    QString text;
    if (data && data->hasText())
        text = data->text();
    else if (data && data->hasHtml())
        text = QTextDocumentFragment::fromHtml(data->html()).toPlainText();
    // A note is a plain text file: no NUL, and its line breaks are the editor's.
    text.remove(QChar(0));
    // The pairs must go first: "a\r\nb" becomes "a\nb", while replacing the single "\r" first
    // would make two breaks of it.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    m_holder.setPlainText(text);
    // The clipboard is rewritten only if it holds other formats or its text was changed above. If
    // it already has just this text, it is left alone.
    if (!text.isEmpty() && (!data || data->formats() != QStringList{u"text/plain"_s} || data->text() != text))
        clipboard->setText(text);
    return text;
}

QString EditCommands::pasteIntoNote()
{
    // A note that cannot be saved takes no text (Lock Text, a file that cannot be written).
    if (m_note.isReadOnly())
        return {};
    const QString text = takePlainClipboard();
    if (text.isEmpty())
        return {};
    QTextCursor cursor = m_note.textCursor();
    cursor.insertText(text);
    m_note.setTextCursor(cursor);
    m_note.ensureCursorVisible();
    return text;
}

bool EditCommands::textLocked() const
{
    // A note that cannot be saved keeps its text: Lock Text, a file that cannot be written, a
    // large note still loading. The undo history from before would otherwise change it.
    switch (target()) {
    case Target::Note:
        return m_note.isReadOnly();
    case Target::Grid:
        return m_grid.editTriggers() == QAbstractItemView::NoEditTriggers;
    default:
        return false;
    }
}

void EditCommands::undo()
{
    if (textLocked())
        return;
    switch (target()) {
    case Target::Temporary:
        m_temporary.undo();
        break;
    case Target::Cell:
        editedCell()->undo();
        break;
    case Target::Grid:
        m_table.undoFocusedCell();
        break;
    case Target::Note:
        m_note.undo();
        break;
    }
}

void EditCommands::redo()
{
    if (textLocked())
        return;
    switch (target()) {
    case Target::Temporary:
        m_temporary.redo();
        break;
    case Target::Cell:
        editedCell()->redo();
        break;
    case Target::Grid:
        m_table.redoFocusedCell();
        break;
    case Target::Note:
        m_note.redo();
        break;
    }
}

void EditCommands::cut()
{
    switch (target()) {
    case Target::Temporary:
        m_temporary.cut();
        break;
    case Target::Cell:
        editedCell()->cut();
        break;
    case Target::Grid:
        // A table that cannot be saved keeps its cells, as a read-only note keeps its text.
        if (m_grid.editTriggers() != QAbstractItemView::NoEditTriggers && m_grid.currentIndex().isValid()) {
            QGuiApplication::clipboard()->setText(m_table.focusedCellText());
            m_table.setFocusedCellText(QString());
        }
        break;
    case Target::Note:
        m_note.cut();
        break;
    }
}

void EditCommands::copy()
{
    switch (target()) {
    case Target::Temporary:
        m_temporary.copy();
        break;
    case Target::Cell:
        editedCell()->copy();
        break;
    case Target::Grid:
        if (m_grid.currentIndex().isValid())
            QGuiApplication::clipboard()->setText(m_table.focusedCellText());
        break;
    case Target::Note:
        m_note.copy();
        break;
    }
}

void EditCommands::paste()
{
    switch (target()) {
    case Target::Temporary:
        m_temporary.paste();
        break;
    case Target::Cell:
        // A cell holds one line: the clipboard's first line goes in at the cell's caret.
        if (const QString text = takePlainClipboard(); !text.isEmpty())
            editedCell()->insert(firstLine(text));
        break;
    case Target::Grid:
        if (m_grid.editTriggers() == QAbstractItemView::NoEditTriggers)
            break; // the table cannot be saved
        if (const QString text = takePlainClipboard(); !text.isEmpty() && m_grid.currentIndex().isValid())
            m_table.setFocusedCellText(firstLine(text));
        break;
    case Target::Note:
        pasteIntoNote();
        break;
    }
}

void EditCommands::selectAll()
{
    // The grid has no select all: in table view it selects the note's text behind it.
    if (temporaryHasFocus())
        m_temporary.selectAll();
    else
        m_note.selectAll();
}

void EditCommands::copyToHolder()
{
    const QTextCursor selection = m_note.textCursor();
    if (!selection.hasSelection())
        return;
    m_temporary.textCursor().insertText(selectedPlainText(selection));
}

void EditCommands::pasteFromHolder()
{
    // With nothing selected in the temporary window the note's selection goes.
    QTextCursor cursor = m_note.textCursor();
    cursor.insertText(selectedPlainText(m_temporary.textCursor()));
    m_note.setTextCursor(cursor);
}
