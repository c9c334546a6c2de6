// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/subtabediting.h"

#include "core/notelifecycle.h"
#include "note/notestate.h"
#include "settings/settingsmodel.h"
#include "table/tablecommands.h"
#include "table/tablemodel.h"
#include "texttools/editcommands.h"
#include "texttools/subtablist.h"
#include "texttools/subtabrules.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
// The separator Create SubTab writes, and the one the paste-as-SubTab commands write.
const QString CreatedSeparator = u"\n_____________\n"_s;
const QString PastedSeparator = u"__________"_s;

// Counts lines from 0 and gives an empty view when the text has fewer. The view points into the
// given text, which must outlive it.
QStringView lineOf(const QString &text, int index)
{
    QStringView rest(text);
    for (int i = 0; i < index; ++i) {
        const qsizetype end = rest.indexOf(u'\n');
        if (end < 0)
            return {};
        rest = rest.sliced(end + 1);
    }
    const qsizetype end = rest.indexOf(u'\n');
    return end < 0 ? rest : rest.first(end);
}
} // namespace

SubTabEditing::SubTabEditing(NotebookSession &session, const SettingsModel &settings, NoteLifecycle &note,
                             NoteEditor &editor, SubTabList &list, EditCommands &edit, TableCommands &table,
                             TableGrid &grid)
    : m_session(session)
    , m_settings(settings)
    , m_note(note)
    , m_editor(editor)
    , m_list(list)
    , m_edit(edit)
    , m_table(table)
    , m_grid(grid)
{}

bool SubTabEditing::tableView() const
{
    return m_session.note.view() == ViewMode::Table;
}

void SubTabEditing::CreateSubTab()
{
    if (tableView())
        return;
    const QList<qsizetype> before = m_list.separatorStarts();
    QTextCursor cursor = m_editor.textCursor();
    // Measured before the insertion, which replaces the selection. With three characters selected
    // at position 10, the edit is 10, 3 and the separator's length.
    const subtabs::TextEdit edit{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                                 CreatedSeparator.size()};
    // The separator brings a line break on both sides, so with the caret in the middle of "abcd"
    // it still gets a line of its own between "ab" and "cd".
    cursor.insertText(CreatedSeparator);
    m_editor.setTextCursor(cursor);
    m_list.followEdit(before, edit);
}

bool SubTabEditing::SelectSubTabText(int k)
{
    const auto quiet = m_note.notAnEdit();
    if (m_list.GoToSubTab(k) < 0)
        return false;
    const int start = m_editor.textCursor().position();
    int end = m_editor.document()->characterCount() - 1;
    if (k + 1 < m_list.count() && m_list.GoToSubTab(k + 1) >= 0)
        end = m_editor.textCursor().position();
    QTextCursor cursor(m_editor.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_editor.setTextCursor(cursor);
    return true;
}

void SubTabEditing::selectSubTab()
{
    // In table view too: it selects in the text behind the grid.
    const int k = m_list.lastEntry();
    if (k > 0 && k < m_list.count() - 1)
        SelectSubTabText(k);
}

void SubTabEditing::cutSubTab()
{
    const int k = m_list.lastEntry();
    if (k <= 0 || k >= m_list.count() - 1)
        return;
    if (tableView()) {
        // The click on entry k focused row k; the entry of the row cut goes.
        const int row = m_grid.focusedGridRow();
        if (row < 1)
            return;
        m_table.cutRow();
        m_list.removeEntry(row);
        return;
    }
    const QList<qsizetype> before = m_list.separatorStarts();
    if (!SelectSubTabText(k))
        return;
    const QTextCursor selection = m_editor.textCursor();
    const subtabs::TextEdit edit{selection.selectionStart(), selection.selectionEnd() - selection.selectionStart(), 0};
    m_editor.cut();
    m_list.followEdit(before, edit);
}

void SubTabEditing::copySubTab()
{
    const int k = m_list.lastEntry();
    if (k <= 0 || k >= m_list.count() - 1)
        return;
    if (tableView()) {
        m_table.copyRow();
        return;
    }
    if (SelectSubTabText(k))
        m_editor.copy();
}

void SubTabEditing::pasteBeforeSubTab()
{
    const int k = m_list.lastEntry();
    if (k <= 0 || k >= m_list.count())
        return;
    const int n = m_settings.values().charactersOnSubtabs;
    if (tableView()) {
        // Entry k stands for row k: the row clipboard fills a new row k.
        if (m_table.rowClipboard().isEmpty())
            return;
        if (k > m_grid.tableModel()->grid().rowCount() - 1)
            m_table.addBlankRow();
        m_grid.focusCell(k, qMax(0, m_grid.focusedColumn()));
        m_table.insertBlankRow();
        m_table.pasteRow();
        m_list.insertEntry(k, subtabs::commandEntry(m_grid.tableModel()->grid().cell(0, k), n));
        return;
    }
    const QList<qsizetype> before = m_list.separatorStarts();
    {
        const auto quiet = m_note.notAnEdit();
        if (m_list.GoToSubTab(k) < 0)
            return;
    }
    const int start = m_editor.textCursor().position();
    // One step for Undo: the paste and the line break after it.
    QTextCursor group = m_editor.textCursor();
    group.beginEditBlock();
    const QString pasted = m_edit.pasteIntoNote();
    qsizetype inserted = pasted.size();
    if (!pasted.isEmpty() && !subtabs::isSeparatorLine(lineOf(pasted, 0))) {
        // The separator line that followed stays at the start of a line.
        m_editor.textCursor().insertText(u"\n"_s);
        ++inserted;
    }
    group.endEditBlock();
    if (inserted > 0)
        m_list.followEdit(before, {start, 0, inserted});
}

void SubTabEditing::pasteAsSubTabAtEnd()
{
    if (tableView())
        return;
    const bool intoTemporary = m_edit.temporaryHasFocus();
    const QString text = intoTemporary ? QString() : m_edit.takePlainClipboard();
    if (!intoTemporary && text.isEmpty())
        return;
    const QList<qsizetype> before = m_list.separatorStarts();
    QTextDocument *doc = m_editor.document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position();
    // The separator becomes the note's new last line; the pasted text begins on the line after it.
    const QString last = doc->lastBlock().text();
    QString insert = (start > 0 && !last.isEmpty() ? u"\n"_s : QString()) + PastedSeparator + u'\n';
    if (intoTemporary) {
        cursor.insertText(insert);
        m_edit.paste();
    } else {
        // The pasted text, then an empty line.
        insert += text + (text.endsWith(u'\n') ? u"\n"_s : u"\n\n"_s);
        cursor.insertText(insert);
        m_editor.setTextCursor(cursor);
        m_editor.ensureCursorVisible();
    }
    m_list.followEdit(before, {start, 0, insert.size()});
}

void SubTabEditing::pasteAsSubTabAtTop()
{
    if (tableView())
        return;
    const bool intoTemporary = m_edit.temporaryHasFocus();
    const QString text = intoTemporary ? QString() : m_edit.takePlainClipboard();
    if (!intoTemporary && text.isEmpty())
        return;
    const QList<qsizetype> before = m_list.separatorStarts();
    // A separator line and a line of one space; the pasted text comes between them. What stood
    // at the top now follows it inside the new first SubTab.
    QString insert = PastedSeparator + u'\n';
    if (!intoTemporary)
        insert += text;
    insert += u" \n"_s;
    QTextCursor cursor(m_editor.document());
    cursor.insertText(insert);
    if (intoTemporary) {
        m_edit.paste();
    } else {
        cursor.setPosition(int(PastedSeparator.size() + 1 + text.size()));
        m_editor.setTextCursor(cursor);
        m_editor.ensureCursorVisible();
    }
    m_list.followEdit(before, {0, 0, insert.size()});
}
