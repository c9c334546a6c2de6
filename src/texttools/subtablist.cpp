// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/subtablist.h"

#include "core/commandstates.h"
#include "core/custompalette.h"
#include "core/notelifecycle.h"
#include "core/statusbar.h"
#include "settings/settingsmodel.h"
#include "table/tablemodel.h"
#include "texttools/linkrules.h"
#include "texttools/subtabrules.h"
#include "widgets/actions.h"
#include "widgets/contrast.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

SubTabList::SubTabList(NotebookSession &session, const SettingsModel &settings, NoteLifecycle &note, NoteEditor &editor,
                       QListWidget &list, TableGrid &grid, const Actions &actions, CommandStates &commands,
                       StatusPanels &status)
    : QObject(&list)
    , m_session(session)
    , m_settings(settings)
    , m_note(note)
    , m_editor(editor)
    , m_list(list)
    , m_grid(grid)
    , m_commands(commands)
    , m_status(status)
{
    m_menu = new QMenu(&list);
    m_menu->setObjectName(u"PopupMenuSubTabs"_s);
    m_menu->addActions({actions.selectSubTab, actions.cutSubTab, actions.copySubTab, actions.pasteBeforeSubTab});
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    // Every entry is one line of text: the list need not measure ten thousand of them one by one.
    list.setUniformItemSizes(true);
    connect(&list, &QListWidget::customContextMenuRequested, this, [this](QPoint pos) {
        // A right click acts on the entry under the pointer, as a click on it would.
        if (QListWidgetItem *item = m_list.itemAt(pos)) {
            m_list.setCurrentItem(item);
            goToChosenSubTab(m_list.row(item));
        }
        m_menu->popup(m_list.viewport()->mapToGlobal(pos));
    });
    connect(&list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { goToChosenSubTab(m_list.row(item)); });
    // Showing the list for the view of the shown note switched on or off: the list follows at
    // once, built again when it comes back. The option of the other view waits for that view.
    connect(&settings, &SettingsModel::changed, this, [this] {
        if (m_list.isHidden() == listWanted())
            BuildSubTabList();
    });
    // The list of the note loaded; a large note's entries come when it is complete.
    connect(&note, &NoteLifecycle::noteLoaded, this, &SubTabList::BuildSubTabList);
    connect(&note, &NoteLifecycle::noteCompleted, this, &SubTabList::showEntries);
    connect(&note, &NoteLifecycle::viewModeChanged, this, &SubTabList::viewModeChanged);
}

bool SubTabList::listWanted() const
{
    const settings::Settings &s = m_settings.values();
    return m_session.note.view() == ViewMode::Table ? s.ShowSubtabsOnTable : s.ShowSubtabsOnNote;
}

int SubTabList::lineCount() const
{
    // A document has at least one block, and a block's length counts its end mark. So "a" and "a"
    // plus a line break both give 1, and an empty note gives 0.
    const QTextDocument *doc = m_editor.document();
    int lines = doc->blockCount();
    if (doc->lastBlock().length() <= 1) // empty last block: a break at the very end
        --lines;
    return lines;
}

void SubTabList::BuildSubTabList()
{
    const settings::Settings &s = m_settings.values();
    QListWidget *list = &m_list;
    const bool tableView = m_session.note.view() == ViewMode::Table;
    if (!listWanted()) {
        list->hide();
        return;
    }
    list->show();
    NoteEditor *editor = &m_editor;
    editor->setFocus();

    const int lines = lineCount();
    const int n = s.charactersOnSubtabs;
    const bool markTitles = !tableView && (s.ColorSubTabs || s.BoldWordsOnSubTabs);
    const bool markLinks = !tableView && (s.UnderlURLs || s.UnderlMails);

    // The marks keep their colours where they can be read on the note, and are tinted lighter or
    // darker where they cannot (blue links on a dark theme's note).
    const QColor background = editor->palette().color(QPalette::Base);
    QTextCharFormat titleFormat;
    if (s.ColorSubTabs)
        titleFormat.setForeground(contrast::distinctOn(
            background, colorOfSetting(s.ColorOnWordsOnSubtabs, background, editor->palette().color(QPalette::Text)),
            contrast::Legible));
    if (s.BoldWordsOnSubTabs)
        titleFormat.setFontWeight(QFont::Bold);
    QTextCharFormat urlFormat;
    urlFormat.setFontUnderline(true);
    urlFormat.setForeground(contrast::distinctOn(background, QColor(0, 0, 255)));
    QTextCharFormat mailFormat;
    mailFormat.setFontUnderline(true);
    mailFormat.setForeground(contrast::distinctOn(background, QColor(0, 128, 0)));

    QTextDocument *doc = editor->document();
    // The SubTabs are found in the text itself, whose blocks end in paragraph separators.
    const QString raw = doc->toRawText();
    const QStringView all(raw);
    const QList<subtabs::SubTab> found = subtabs::find(all, QChar::ParagraphSeparator);

    // Marks are display formats: one edit block with the undo history off, so they never reach
    // the undo history, the note file or the modified flag.
    const bool marking = markTitles || markLinks;
    const bool undo = doc->isUndoRedoEnabled();
    QTextCursor cursor(doc);
    if (marking) {
        doc->setUndoRedoEnabled(false);
        cursor.beginEditBlock();
    }
    auto mark = [&cursor](qsizetype start, int length, const QTextCharFormat &format, bool replace) {
        cursor.setPosition(int(start));
        cursor.setPosition(int(start) + length, QTextCursor::KeepAnchor);
        if (replace)
            cursor.setCharFormat(format);
        else
            cursor.mergeCharFormat(format);
    };
    if (markTitles) {
        for (const subtabs::SubTab &subTab : found) {
            const int length = subtabs::titleMarkLength(all.sliced(subTab.titleStart, subTab.titleLength), n);
            if (length > 0)
                mark(subTab.titleStart, length, titleFormat, false);
        }
    }
    if (markLinks) {
        // One pass over the lines, as views into the text. Setting a link's style replaces the
        // span's whole style, a title's mark included.
        qsizetype start = 0;
        for (int i = 0; i < lines; ++i) {
            qsizetype end = all.indexOf(QChar::ParagraphSeparator, start);
            if (end < 0)
                end = all.size();
            const QStringView text = all.sliced(start, end - start);
            if (s.UnderlURLs)
                if (const auto url = links::urlSpan(text))
                    mark(start + url->start, url->length, urlFormat, true);
            if (s.UnderlMails)
                if (const auto mail = links::mailSpan(text))
                    mark(start + mail->start, mail->length, mailFormat, true);
            start = end + 1;
        }
    }
    if (marking) {
        cursor.endEditBlock();
        doc->setUndoRedoEnabled(undo);
    }
    const QStringList entries = subtabs::entries(all, found, s.SubtabsSelectedOption, n);
    list->clear();
    list->addItems(entries);
    list->setCurrentRow(-1);
    m_lastEntry = -1;
    m_commands.subTabChosen(-1, list->count());
    editor->setTextCursor(QTextCursor(doc));
}

void SubTabList::showEntries(const QStringList &entries)
{
    // Takes ready-made entries without reading the text or setting marks. They must fit the note's
    // separators, since a later click counts those. With an empty list the old entries stay.
    if (entries.isEmpty() || !listWanted())
        return;
    m_list.clear();
    m_list.addItems(entries);
    m_list.setCurrentRow(-1);
    m_lastEntry = -1;
    m_commands.subTabChosen(-1, m_list.count());
    m_editor.setTextCursor(QTextCursor(m_editor.document()));
}

QStringList SubTabList::entries() const
{
    QStringList list;
    list.reserve(m_list.count());
    for (int row = 0; row < m_list.count(); ++row)
        list.append(m_list.item(row)->text());
    return list;
}

int SubTabList::count() const
{
    return m_list.count();
}

QList<qsizetype> SubTabList::separatorStarts() const
{
    return subtabs::separatorStarts(m_editor.document()->toRawText(), QChar::ParagraphSeparator);
}

void SubTabList::followEdit(const QList<qsizetype> &separatorsBefore, const subtabs::TextEdit &edit)
{
    // A list switched off keeps its entries, as a rebuild would leave them.
    if (m_list.isHidden())
        return;
    const settings::Settings &s = m_settings.values();
    // The old positions and old entries belong together and describe the text before the edit,
    // while the raw text is already the new one.
    const QStringList next =
        subtabs::entriesAfterEdit(separatorsBefore, entries(), m_editor.document()->toRawText(),
                                  QChar::ParagraphSeparator, edit, s.SubtabsSelectedOption, s.charactersOnSubtabs);
    // With nothing different, the list keeps its current row and is not refilled.
    if (next == entries())
        return;
    m_list.clear();
    m_list.addItems(next);
    // The choice is kept as an index, not as a particular entry: index 4 survives while five
    // entries remain and becomes -1 with four.
    if (m_lastEntry >= next.size())
        m_lastEntry = -1;
    m_commands.subTabChosen(m_lastEntry, m_list.count());
}

void SubTabList::insertEntry(int index, const QString &entry)
{
    // An index past the end appends. The last choice keeps its number, so after a paste before
    // entry k it names the new entry.
    m_list.insertItem(qBound(0, index, m_list.count()), entry);
}

void SubTabList::removeEntry(int index)
{
    if (index < 0 || index >= m_list.count())
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here. If a later entry
    // moves up into the chosen place, it becomes the choice.
    delete m_list.takeItem(index);
    if (m_lastEntry >= m_list.count())
        m_lastEntry = -1;
    m_commands.subTabChosen(m_lastEntry, m_list.count());
}

void SubTabList::selectEntry(int index)
{
    // Choosing here marks the entry and updates the commands, but moves neither the caret nor the
    // grid focus.
    if (index < 0 || index >= m_list.count())
        return;
    m_list.setCurrentRow(index);
    m_lastEntry = index;
    m_commands.subTabChosen(index, m_list.count());
}

void SubTabList::viewModeChanged()
{
    const settings::Settings &s = m_settings.values();
    // With equal options the list is wanted in both views or in neither, so a switch of view needs
    // no rebuild.
    if (s.ShowSubtabsOnNote != s.ShowSubtabsOnTable)
        BuildSubTabList();
}

void SubTabList::ShowLineAtTop(int line)
{
    NoteEditor *editor = &m_editor;
    // Going to the end first makes the editor scroll upwards to the line, and ensureCursorVisible
    // stops as soon as it shows, at the top edge. Coming from above, it would stop at the bottom
    // edge.
    editor->moveCursor(QTextCursor::End);
    const QTextBlock block = editor->document()->findBlockByNumber(line);
    QTextCursor cursor(editor->document());
    // A line number that doesn't exist leaves the cursor at the start of the note.
    if (block.isValid())
        cursor.setPosition(block.position());
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    editor->setFocus();
}

int SubTabList::GoToSubTab(int k)
{
    NoteEditor *editor = &m_editor;
    editor->setFocus();
    const int last = m_list.count() - 1;
    // Tested before the last entry, so in a list with one entry that entry leads to the top.
    if (k == 0) {
        ShowLineAtTop(0);
        return 0;
    }
    const int lines = lineCount();
    // The last entry is the end of the note; the result is the line count, one more than the last
    // line's number.
    if (k == last) {
        editor->moveCursor(QTextCursor::End);
        return lines;
    }
    int found = 0;
    QTextBlock block = editor->document()->firstBlock();
    for (int i = 0; i <= lines - 2 && block.isValid(); ++i, block = block.next()) {
        if (subtabs::isSeparatorLine(block.text()) && ++found == k) {
            ShowLineAtTop(i);
            return i;
        }
    }
    // Too few separators: the editor has the focus, but the caret has not moved.
    return -1;
}

void SubTabList::goToChosenSubTab(int k)
{
    {
        // Moving the caret is no edit, and the status bar follows once, at the end.
        const auto quiet = m_note.notAnEdit();
        const int line = GoToSubTab(k);
        m_lastEntry = k;
        m_commands.subTabChosen(k, m_list.count());
        if (m_session.note.view() == ViewMode::Table) {
            // Entry k stands for grid row k; the header row 0 cannot take the focus.
            TableGrid *grid = &m_grid;
            const int rows = grid->tableModel()->grid().rowCount();
            const int column = grid->focusedColumn();
            if (k >= 1 && k <= rows - 1)
                grid->focusCell(k, column);
            else if (k == 0)
                grid->focusCell(1, column);
            else if (k == rows)
                grid->focusCell(rows - 1, column);
        }
        emit subTabPicked(line, k);
    }
    m_status.UpdateCursorPanels();
}
