#include "note/notelifecycle.h"

#include "LoadVal/languagetexts.h"
#include "LoadVal/settingsmodel.h"
#include "dialogs/prompts.h"
#include "note/cursorpositions.h"
#include "note/noteeditor.h"
#include "note/notefile.h"
#include "special/cryptFile/lockednotes.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "table/tablegrid.h"
#include "table/tabletext.h"

#include <QDir>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStackedWidget>

#include <utility>

using namespace Qt::StringLiterals;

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
{}

void NoteLifecycle::ShowCurrentNote()
{
    ShownNote &note = m_session.note;
    note.changeTracking = false;
    const NotebookPosition &pos = m_session.position();

    // A locked note is deciphered in memory only, and never shown or written without its key.
    // A note too large to show is not read at all, and stays read-only with the reason.
    notes::NoteText read = notes::readNote(
        m_session.folders.working, pos.currentCategory, pos.currentTab, m_session.texts,
        [this](const QByteArray &locked, QByteArray *plain) { return m_lockedNotes.unlockNote(locked, plain); },
        notes::Links::Follow, m_limits.noteBytes, notes::Stamp::Take);
    refuseOverlongLine(read);
    if (!read.error.isEmpty())
        m_prompts.error(read.error);
    // The decoded text goes as the editor takes it: a large note is not held twice while the
    // SubTab list is built.
    // A damaged locked file shows nothing; one the key word does not open says so.
    m_editor.setNoteText(read.closed ? (read.corrupted ? QString() : m_session.texts.text(lang::Message::WrongPassword))
                                     : std::exchange(read.text.text, QString()));

    note.shownFileName = store::NoteFileName(pos.currentCategory, pos.currentTab);
    note.encoding = read.text.encoding;
    note.lockedOrigin = read.locked;
    note.lockForm = read.lockForm;
    note.lockParams = read.lockParams;
    // Never write over a file that could not be read, nor a locked note that stayed closed.
    note.savePermission = read.writable();
    note.readOnlyReason = read.readOnlyReason;
    note.saveTarget = read.linked ? SaveTarget::Link : SaveTarget::Normal;
    note.linkTarget = read.linkTarget;
    note.linkPath = read.linkPath;
    note.linkMissing = read.linkMissing;
    note.readStamp = read.stamp;
    note.kind = read.linked ? NoteKind::Linked : NoteKind::Simple;

    // A tab whose name ends in "#" holds a table note.
    // One whose grid would be too large stays shown as text.
    QStringList lines;
    if (m_session.currentTabName().endsWith(u'#') && tableFits(lines = store::splitLines(m_editor.noteText()))) {
        note.kind = NoteKind::Table;
        note.view = ViewMode::Table;
        m_grid.showTable(lines);
        m_viewingPanel.setCurrentWidget(&m_grid);
    } else {
        note.view = ViewMode::Text;
        m_viewingPanel.setCurrentWidget(&m_editor);
    }
    emit noteLoaded();

    note.modified = false;
    note.changeTracking = true;
    applyEditable();
    m_cursorPositions.RestoreCursor();
    emit modifiedChanged(false);
    emit noteShown();
    m_editor.setFocus();
}

bool NoteLifecycle::refuseOverlongLine(notes::NoteText &read)
{
    if (!read.error.isEmpty() || read.closed)
        return false;
    const qsizetype longest = notes::longestLine(read.text.text);
    if (longest <= m_limits.lineCharacters)
        return false;
    const QString file = QDir::toNativeSeparators(read.linked ? read.linkPath : read.path);
    read.error = m_session.texts.text(lang::Message::LineTooLongForNote)
                     .arg(file, QLocale().toString(longest), QLocale().toString(m_limits.lineCharacters));
    read.readOnlyReason = read.error;
    read.text.text.clear();
    return true;
}

bool NoteLifecycle::tableFits(const QStringList &lines)
{
    int rows = 0;
    int columns = 0;
    table::gridSize(lines, &rows, &columns);
    if (qint64(rows) * qint64(columns) <= m_limits.tableCells)
        return true;
    const QLocale locale;
    m_prompts.error(m_session.texts.text(lang::Message::TableTooLarge)
                        .arg(locale.toString(rows), locale.toString(columns), locale.toString(m_limits.tableCells)));
    return false;
}

bool NoteLifecycle::writeNote(const QString &path, bool locked)
{
    ShownNote &note = m_session.note;
    store::TextEncoding used = note.encoding;
    QByteArray bytes = m_editor.fileBytes(note.encoding, &used);
    // A note shown from a locked file goes back locked, in its form (a new lock is strong); its
    // plain text never reaches the disk.
    if (locked) {
        const notes::LockForm form =
            note.lockForm == notes::LockForm::Old ? notes::LockForm::Old : notes::LockForm::Strong;
        std::optional<QByteArray> sealed = m_lockedNotes.lockNote(bytes, form, &note.lockParams);
        if (!sealed)
            return false;
        bytes = std::move(*sealed);
    }
    QString error;
    if (!store::writeFileAtomically(path, bytes, &error)) {
        m_prompts.error(error);
        return false;
    }
    note.encoding = used;
    const QByteArray before = note.readStamp.exists ? note.readStamp.hash : QByteArray();
    // The program's own write is what the file now holds, not a change made outside.
    note.readStamp = notes::FileStamp::of(path, bytes);
    emit noteWritten(bytes, before);
    return true;
}

void NoteLifecycle::gridToText()
{
    m_grid.commitEditing();
    if (!m_session.note.modified)
        return;
    const QScopedValueRollback tracking(m_session.note.changeTracking, false);
    m_editor.setNoteText(m_grid.tableLines().join(u'\n'));
}

bool NoteLifecycle::SaveCurrentNote()
{
    ShownNote &note = m_session.note;
    if (!note.savePermission)
        return true;
    m_cursorPositions.SaveCursor();
    if (note.saveTarget == SaveTarget::Link) {
        if (note.modified) {
            if (const BeforeWrite check = checkBeforeWrite(); check != BeforeWrite::Write)
                return check == BeforeWrite::Done;
            if (!writeNote(note.linkPath, false))
                return false;
        }
        note.linkMissing = false;
    } else {
        // The view on screen decides, not the tab's name: a renamed tab changes its kind only
        // when it is next shown.
        if (tableViewOn())
            gridToText();
        if (!note.modified)
            return true;
        if (const BeforeWrite check = checkBeforeWrite(); check != BeforeWrite::Write)
            return check == BeforeWrite::Done;
        const NotebookPosition &pos = m_session.position();
        note.shownFileName = store::NoteFileName(pos.currentCategory, pos.currentTab);
        if (!writeNote(m_session.folders.working + note.shownFileName, note.lockedOrigin))
            return false;
    }
    setModified(false);
    return true;
}

void NoteLifecycle::setModified(bool modified)
{
    const bool changed = m_session.note.modified != modified;
    m_session.note.modified = modified;
    if (changed || !modified)
        emit modifiedChanged(modified);
}

void NoteLifecycle::markModified()
{
    setModified(true);
    emit edited();
}

void NoteLifecycle::memo1Change()
{
    if (m_session.note.changeTracking)
        markModified();
}

void NoteLifecycle::replaceText(const QString &text, std::optional<store::TextEncoding> encoding)
{
    {
        const QScopedValueRollback tracking(m_session.note.changeTracking, false);
        m_editor.setNoteText(text);
    }
    if (encoding)
        m_session.note.encoding = *encoding;
    markModified();
}

QString NoteLifecycle::shownText()
{
    return tableViewOn() ? m_grid.tableLines().join(u'\n') : m_editor.noteText();
}

bool NoteLifecycle::setViewMode(ViewMode mode)
{
    ShownNote &note = m_session.note;
    if (mode == note.view)
        return true;
    if (mode == ViewMode::Table) {
        const QStringList lines = store::splitLines(m_editor.noteText());
        if (!tableFits(lines)) {
            emit viewModeChanged(note.view); // the table toggle goes back
            return false;
        }
        m_grid.showTable(lines);
        m_viewingPanel.setCurrentWidget(&m_grid);
        note.kind = NoteKind::Table;
    } else {
        if (note.view == ViewMode::Table)
            gridToText();
        m_viewingPanel.setCurrentWidget(&m_editor);
        note.kind = note.saveTarget == SaveTarget::Link ? NoteKind::Linked : NoteKind::Simple;
    }
    note.view = mode;
    emit viewModeChanged(mode);
    return true;
}

void NoteLifecycle::applyEditable()
{
    // Typing into a note that cannot be saved would be thrown away when it is left.
    const bool readOnly = m_settings.values().LockText || !m_session.note.savePermission;
    m_editor.setReadOnly(readOnly);
    m_grid.setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : TableGrid::EditTriggersWhenWritable);
}
