// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/notelifecycle.h"

#include "core/cursorpositions.h"
#include "core/lockednotes.h"
#include "core/prompts.h"
#include "note/notefile.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "store/notebookfiles.h"
#include "table/tabletext.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"

#include <QStackedWidget>

#include <utility>

NoteLifecycle::NoteLifecycle(NotebookSession &session, const SettingsModel &settings, NoteEditor &editor,
                             TableGrid &grid, QStackedWidget &viewingPanel, LockedNotes &lockedNotes,
                             CursorPositions &cursorPositions, Prompts &prompts)
    : m_session(session)
    , m_settings(settings)
    , m_editor(editor)
    , m_grid(grid)
    , m_viewingPanel(viewingPanel)
    , m_lockedNotes(lockedNotes)
    , m_cursorPositions(cursorPositions)
    , m_prompts(prompts)
    , m_saver(session, editor, lockedNotes, prompts, m_limits)
{
    connect(&m_loader, &NoteLoader::firstScreen, this, [this](const QString &text) {
        const auto quiet = notAnEdit();
        m_editor.setNoteText(text);
    });
    connect(&m_loader, &NoteLoader::progress, this, [this](int percent) {
        m_session.note.m_readOnlyReason = m_session.texts.text(lang::Message::NoteStillLoading).arg(percent);
        emit loadProgressed();
    });
    connect(&m_loader, &NoteLoader::loaded, this, &NoteLifecycle::largeNoteLoaded);
    connect(&m_saver, &NoteSaver::noteWritten, this, &NoteLifecycle::noteWritten);
    connect(&m_saver, &NoteSaver::savedInFlight, this, [this] { setModified(false); });
}

void NoteLifecycle::showInBackground(const notes::LargeText &large)
{
    const NotebookPosition &pos = m_session.position();
    m_editor.setNoteText(QString());
    m_session.note.takeLoading(large, store::NoteFileName(pos.currentCategory, pos.currentTab),
                               m_session.texts.text(lang::Message::NoteStillLoading).arg(0));
    m_viewingPanel.setCurrentWidget(&m_editor);
    announceShown(false);
    m_loader.start(
        large, m_limits.lineCharacters, m_limits.loadSliceCharacters,
        NoteLoader::Look::of(*m_editor.document(), subtabmarks::planFor(m_settings.values(), m_editor.palette())));
}

void NoteLifecycle::largeNoteLoaded(const NoteLoader::Loaded &loaded)
{
    ShownNote &note = m_session.note;
    if (loaded.namesLink) {
        // A large note file whose first line names a link: shown the usual way, which follows it.
        const QScopedValueRollback whole(m_showWhole, true);
        ShowCurrentNote();
        return;
    }
    note.m_loading = false;
    if (loaded.document) {
        m_loader.dispose(m_editor.adoptDocument(loaded.document));
        note.takeLoaded(loaded.encoding, loaded.lineEnds, loaded.stamp);
    } else if (loaded.notText.fault != store::NotText::No) {
        // As a small one: shown empty, with the reason in the status bar.
        m_editor.setNoteText(QString());
        note.m_readOnlyReason = notes::notText(m_session.texts, note.m_linkPath, loaded.notText);
    } else {
        m_editor.setNoteText(QString());
        note.m_readOnlyReason =
            !loaded.error.isEmpty()
                ? loaded.error
                : notes::lineTooLong(m_session.texts, loaded.path, loaded.longestLine, m_limits.lineCharacters);
        m_prompts.error(note.m_readOnlyReason);
    }
    note.m_changeTracking = true;
    applyEditable();
    emit noteCompleted(loaded.document ? loaded.subTabEntries : QStringList());
    if (loaded.document)
        m_cursorPositions.RestoreCursor();
    if (const auto selection = std::exchange(m_selectWhenComplete, std::nullopt); selection && loaded.document)
        selectInNote(selection->first, selection->second);
    emit modifiedChanged(false);
    m_editor.setFocus();
}

void NoteLifecycle::selectInNote(qsizetype start, qsizetype length)
{
    if (m_session.note.loading()) {
        m_selectWhenComplete = std::pair(start, length);
        return;
    }
    m_editor.selectCharacters(start, length);
}

void NoteLifecycle::ShowCurrentNote()
{
    // The end of a save in flight belongs to the note it wrote. The callers that must not lose
    // an edit have left the note, and so waited for it, before.
    waitForSave();
    ShownNote &note = m_session.note;
    note.m_changeTracking = false;
    // A load still running is for a note no longer wanted: nothing of it reaches the editor.
    m_loader.cancel();
    m_selectWhenComplete.reset();
    note.m_loading = false;
    m_loader.disposeLarge(m_editor, qMax<qint64>(m_limits.backgroundBytes, 4096));
    const NotebookPosition &pos = m_session.position();
    // A tab whose name ends in "#" holds a table note.
    const bool tableTab = m_session.currentTabName().endsWith(u'#');
    if (!m_showWhole && !tableTab) {
        if (const std::optional<notes::LargeText> large =
                notes::largeText(m_session.folders.working, pos.currentCategory, pos.currentTab,
                                 m_limits.backgroundBytes, m_limits.noteBytes)) {
            showInBackground(*large);
            return;
        }
    }

    // A locked note is deciphered in memory only, and never shown or written without its key.
    // A note too large to show is not read at all, and stays read-only with the reason.
    notes::NoteText read = notes::readNote(
        m_session.folders.working, pos.currentCategory, pos.currentTab, m_session.texts,
        [this](const QByteArray &locked, QByteArray *plain) { return m_lockedNotes.unlockNote(locked, plain); },
        notes::Links::Follow, m_limits.noteBytes, notes::Stamp::Take);
    notes::refuseOverlongLine(read, m_session.texts, m_limits.lineCharacters);
    if (!read.error.isEmpty())
        m_prompts.error(read.error);
    // A table note's grid is made from the text read, in the lines the editor makes of it; one
    // whose grid would be too large stays shown as text. The editor holds the text all the same:
    // the SubTab list, search and the view toggle read it behind the grid.
    QStringList lines;
    bool table = false;
    {
        // A damaged locked file shows nothing; one the key word does not open says so.
        const QString text = read.closed
                                 ? (read.corrupted ? QString() : m_session.texts.text(lang::Message::WrongPassword))
                                 : std::exchange(read.text.text, QString());
        table = tableTab && tableFits(lines = NoteEditor::linesOf(text));
        // The decoded text goes as the editor takes it: a large note is not held twice while the
        // SubTab list is built.
        m_editor.setNoteText(text);
    }

    note.takeRead(read, store::NoteFileName(pos.currentCategory, pos.currentTab), table);
    if (table)
        m_grid.showTable(lines);
    m_viewingPanel.setCurrentWidget(table ? static_cast<QWidget *>(&m_grid) : &m_editor);
    announceShown(true);
}

void NoteLifecycle::announceShown(bool complete)
{
    emit noteLoaded();
    m_session.note.m_modified = false;
    m_session.note.m_changeTracking = complete;
    applyEditable();
    if (complete)
        m_cursorPositions.RestoreCursor();
    emit modifiedChanged(false);
    emit noteShown();
    m_editor.setFocus();
}

bool NoteLifecycle::tableFits(const QStringList &lines)
{
    int rows = 0;
    int columns = 0;
    table::gridSize(lines, &rows, &columns);
    if (qint64(rows) * qint64(columns) <= m_limits.tableCells)
        return true;
    m_prompts.error(notes::tableTooLarge(m_session.texts, rows, columns, m_limits.tableCells));
    return false;
}

std::optional<QString> NoteLifecycle::gridToText()
{
    m_grid.commitEditing();
    if (!m_session.note.modified())
        return std::nullopt;
    QString text = m_grid.tableLines().join(u'\n');
    const auto quiet = notAnEdit();
    m_editor.setNoteText(text);
    return text;
}

bool NoteLifecycle::SaveCurrentNote(SaveKind kind)
{
    // A save in flight ends first; a failed one keeps the user on the note with its error.
    if (!waitForSave())
        return false;
    if (!m_session.note.savePermission())
        return true;
    m_cursorPositions.SaveCursor();
    // The view on screen decides, not the tab's name: a renamed tab changes its kind only when it
    // is next shown. A table note is written from the grid's text, into its link target too.
    const std::optional<QString> table = tableViewOn() ? gridToText() : std::nullopt;
    const NoteSaver::Saved saved = m_saver.save(kind, table ? &*table : nullptr);
    // A save in flight reports the note saved when it ends.
    if (saved == NoteSaver::Saved::Written && !saveInFlight())
        setModified(false);
    return saved != NoteSaver::Saved::Failed;
}

bool NoteLifecycle::saveInForm(notes::LockForm form, SaveKind kind)
{
    const TextForm was = textForm();
    // Saved as any edit is: the locked bytes are made in memory and written over the note file
    // through a temporary file that holds only them.
    m_session.note.setLock(form != notes::LockForm::None, form, {});
    markModified();
    if (SaveCurrentNote(kind))
        return true;
    m_session.note.setLock(was.locked, was.lockForm, was.lockParams);
    return false;
}

void NoteLifecycle::setModified(bool modified)
{
    // Saved: said also when the note was not modified, so that what follows a save hears of it.
    if (std::exchange(m_session.note.m_modified, modified) != modified || !modified)
        emit modifiedChanged(modified);
}

void NoteLifecycle::markModified()
{
    m_saver.countEdit();
    setModified(true);
    emit edited();
}

void NoteLifecycle::replaceText(const QString &text, std::optional<store::TextEncoding> encoding)
{
    // The complete document of a note still loading would replace this text unseen.
    if (m_session.note.loading()) {
        m_prompts.error(m_session.note.readOnlyReason());
        return;
    }
    {
        const auto quiet = notAnEdit();
        m_editor.setNoteText(text);
    }
    if (encoding)
        m_session.note.m_encoding = *encoding;
    markModified();
}

QString NoteLifecycle::shownText()
{
    return tableViewOn() ? m_grid.tableLines().join(u'\n') : m_editor.noteText();
}

bool NoteLifecycle::setViewMode(ViewMode mode)
{
    ShownNote &note = m_session.note;
    if (mode == note.m_view)
        return true;
    // The grid's edits are not counted one by one: a save in flight ends before it takes them.
    waitForSave();
    if (mode == ViewMode::Table) {
        const QStringList lines = m_editor.noteLines();
        if (!tableFits(lines)) {
            emit viewModeChanged(note.m_view); // the table toggle goes back
            return false;
        }
        m_grid.showTable(lines);
        m_viewingPanel.setCurrentWidget(&m_grid);
        note.m_kind = NoteKind::Table;
    } else {
        if (note.m_view == ViewMode::Table)
            gridToText();
        m_viewingPanel.setCurrentWidget(&m_editor);
        note.m_kind = note.m_saveTarget == SaveTarget::Link ? NoteKind::Linked : NoteKind::Simple;
    }
    note.m_view = mode;
    emit viewModeChanged(mode);
    return true;
}

void NoteLifecycle::applyEditable()
{
    // Typing into a note that cannot be saved would be thrown away when it is left.
    const bool readOnly = m_settings.values().LockText || !m_session.note.savePermission();
    m_editor.setReadOnly(readOnly);
    m_grid.setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : TableGrid::EditTriggersWhenWritable);
}
