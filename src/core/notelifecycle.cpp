// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/notelifecycle.h"

#include "core/cursorpositions.h"
#include "core/documentcopy.h"
#include "core/lockednotes.h"
#include "core/prompts.h"
#include "note/notefile.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/streamedwrite.h"
#include "table/tabletext.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"

#include <QDir>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTextDocument>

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
{
    connect(&m_loader, &NoteLoader::firstScreen, this, [this](const QString &text) {
        const QScopedValueRollback tracking(m_session.note.changeTracking, false);
        m_editor.setNoteText(text);
    });
    connect(&m_loader, &NoteLoader::progress, this, [this](int percent) {
        m_session.note.readOnlyReason = m_session.texts.text(lang::Message::NoteStillLoading).arg(percent);
        emit loadProgressed();
    });
    connect(&m_loader, &NoteLoader::loaded, this, &NoteLifecycle::largeNoteLoaded);
}

// A save the window has given to the threads of a streamed write, with what its end needs.
struct NoteLifecycle::SaveInFlight
{
    // The note's text, taken at once or a slice per turn of the event loop; handed to the write
    // once whole.
    std::unique_ptr<DocumentCopy> copy;
    bool writing = false;
    std::unique_ptr<store::StreamedTextWrite> write;
    NoteLifecycle::SaveKind kind = NoteLifecycle::SaveKind::Command;
    QString path;
    quint64 editsAtCopy = 0;
    quint64 number = 0;
    // Taken on the write's thread right after the rename, before anything else can change the file.
    notes::FileStamp stamp;
};

NoteLifecycle::~NoteLifecycle()
{
    if (m_inFlight) {
        if (!m_inFlight->writing && m_inFlight->copy->finishNow())
            beginWriting(*m_inFlight);
        if (m_inFlight->writing)
            m_inFlight->write->wait(nullptr);
    }
}

void NoteLifecycle::showInBackground(const notes::LargeText &large)
{
    ShownNote &note = m_session.note;
    const NotebookPosition &pos = m_session.position();
    m_editor.setNoteText(QString());
    note.shownFileName = store::NoteFileName(pos.currentCategory, pos.currentTab);
    note.encoding = store::TextEncoding::Windows1252;
    note.lineEnds = store::LineEnds::CrLf;
    note.lockedOrigin = false;
    // Nothing may write the note until all of it is in the editor.
    note.loading = true;
    note.savePermission = false;
    note.readOnlyReason = m_session.texts.text(lang::Message::NoteStillLoading).arg(0);
    note.saveTarget = large.linked ? SaveTarget::Link : SaveTarget::Normal;
    note.linkTarget = large.linkTarget;
    note.linkPath = large.linked ? large.path : QString();
    note.linkMissing = false;
    note.readStamp = {};
    note.kind = large.linked ? NoteKind::Linked : NoteKind::Simple;
    note.view = ViewMode::Text;
    m_viewingPanel.setCurrentWidget(&m_editor);
    emit noteLoaded();
    note.modified = false;
    applyEditable();
    emit modifiedChanged(false);
    emit noteShown();
    m_editor.setFocus();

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
    note.loading = false;
    if (loaded.document) {
        m_loader.dispose(m_editor.adoptDocument(loaded.document));
        note.encoding = loaded.encoding;
        if (note.saveTarget == SaveTarget::Link)
            note.lineEnds = loaded.lineEnds;
        note.readStamp = loaded.stamp;
        note.savePermission = true;
        note.readOnlyReason.clear();
    } else if (loaded.notText.fault != store::NotText::No) {
        // As a small one: shown empty, with the reason in the status bar.
        m_editor.setNoteText(QString());
        note.readOnlyReason = notes::notText(m_session.texts, note.linkPath, loaded.notText);
    } else {
        const QString error = !loaded.error.isEmpty() ? loaded.error
                                                      : notes::lineTooLong(m_session.texts, loaded.path,
                                                                           loaded.longestLine, m_limits.lineCharacters);
        m_editor.setNoteText(QString());
        note.readOnlyReason = error;
        m_prompts.error(error);
    }
    note.changeTracking = true;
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
    if (m_session.note.loading) {
        m_selectWhenComplete = std::pair(start, length);
        return;
    }
    QTextCursor cursor = m_editor.textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    m_editor.setTextCursor(cursor);
}

void NoteLifecycle::ShowCurrentNote()
{
    // The end of a save in flight belongs to the note it wrote. The callers that must not lose
    // an edit have left the note, and so waited for it, before.
    waitForSave();
    ShownNote &note = m_session.note;
    note.changeTracking = false;
    // A load still running is for a note no longer wanted: nothing of it reaches the editor.
    m_loader.cancel();
    m_selectWhenComplete.reset();
    note.loading = false;
    m_loader.disposeLarge(m_editor, qMax<qint64>(m_limits.backgroundBytes, 4096));
    const NotebookPosition &pos = m_session.position();
    if (!m_showWhole && !m_session.currentTabName().endsWith(u'#')) {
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
    note.lineEnds = read.lineEnds;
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
    read.error =
        notes::lineTooLong(m_session.texts, read.linked ? read.linkPath : read.path, longest, m_limits.lineCharacters);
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

bool NoteLifecycle::writeNote(const QString &path, bool locked, SaveKind kind)
{
    ShownNote &note = m_session.note;
    // A long text is copied out a slice at a time while the slices before are encoded and
    // written; a locked note is enciphered whole. The Save command's write of a large note goes
    // on away from the window: the user goes on typing meanwhile. The grid's edits are not
    // counted one by one, so a table note's is written at once.
    const qint64 characters = m_editor.document()->characterCount();
    if (!locked && kind == SaveKind::Command && !tableViewOn() && characters > m_limits.backgroundBytes)
        return writeStreamed(path, kind, true);
    if (!locked && characters > StreamedFrom)
        return writeStreamed(path, kind, false);
    store::TextEncoding used = note.encoding;
    QByteArray bytes = m_editor.fileBytes(note.encoding, &used, note.lineEnds);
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
    note.readStamp = notes::FileStamp::of(notes::FileStamp::metadataOf(path), bytes);
    emit noteWritten(bytes, before, kind);
    return true;
}

bool NoteLifecycle::writeStreamed(const QString &path, SaveKind kind, bool inBackground)
{
    auto write = std::make_unique<store::StreamedTextWrite>(path, QChar::ParagraphSeparator, m_session.note.encoding,
                                                            m_session.note.lineEnds);
    QString error;
    bool written = write->open(&error);
    if (written) {
        if (inBackground) {
            // The text is taken at once, or a slice per turn of the event loop when that would
            // hold the window; what is typed meanwhile then goes with it. The note counts as saved
            // as it stood when the copy was whole.
            m_inFlight = std::make_unique<SaveInFlight>();
            SaveInFlight &flight = *m_inFlight;
            flight.kind = kind;
            flight.number = ++m_saves;
            flight.path = path;
            flight.write = std::move(write);
            flight.copy = std::make_unique<DocumentCopy>(m_editor.document(), m_limits.saveWholeCharacters,
                                                         m_limits.saveSliceCharacters);
            connect(flight.copy.get(), &DocumentCopy::completed, this, [this, number = flight.number] {
                if (m_inFlight && m_inFlight->number == number && !m_inFlight->writing)
                    beginWriting(*m_inFlight);
            });
            flight.copy->start();
            return true;
        }
        // The one copy of the text that runs at the speed of memory; the public ways to read the
        // document in parts look every block up afresh and take ten times as long.
        write->add(m_editor.document()->toRawText());
        written = write->finish(&error);
    }
    if (!written) {
        m_prompts.error(error);
        return false;
    }
    streamedWritten(*write, notes::FileStamp::metadataOf(path), kind);
    return true;
}

void NoteLifecycle::beginWriting(SaveInFlight &flight)
{
    flight.writing = true;
    flight.editsAtCopy = m_edits;
    for (QString &slice : flight.copy->takeSlices())
        flight.write->add(std::move(slice));
    notes::FileStamp *stamp = &flight.stamp;
    flight.write->finishInBackground([this, path = flight.path, stamp, number = flight.number] {
        *stamp = notes::FileStamp::metadataOf(path);
        // Ended already when something waited for it meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, number] {
                if (m_inFlight && m_inFlight->number == number)
                    waitForSave();
            },
            Qt::QueuedConnection);
    });
}

void NoteLifecycle::streamedWritten(const store::StreamedTextWrite &write, notes::FileStamp stamp, SaveKind kind)
{
    ShownNote &note = m_session.note;
    note.encoding = write.used();
    const QByteArray before = note.readStamp.exists ? note.readStamp.hash : QByteArray();
    stamp.exists = true;
    stamp.size = write.size();
    stamp.hash = write.hash();
    // The program's own write is what the file now holds, not a change made outside.
    note.readStamp = stamp;
    emit noteWritten(write.bytes(), before, kind);
}

bool NoteLifecycle::waitForSave()
{
    if (!m_inFlight)
        return true;
    // Taken out first: the error box below runs events, and the end is taken only once.
    const std::unique_ptr<SaveInFlight> flight = std::move(m_inFlight);
    // Still copying: the rest of the text is taken at once. The callers that replace the document
    // wait first, so it is still there.
    if (!flight->writing) {
        if (!flight->copy->finishNow())
            return false;
        beginWriting(*flight);
    }
    QString error;
    if (!flight->write->wait(&error)) {
        // As a save that fails at once: the file is as it was, and the note stays modified.
        m_prompts.error(error);
        return false;
    }
    streamedWritten(*flight->write, flight->stamp, flight->kind);
    // Typed into after the copy: what was typed is saved by the next save.
    if (m_edits == flight->editsAtCopy)
        setModified(false);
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

bool NoteLifecycle::SaveCurrentNote(SaveKind kind)
{
    // A save in flight ends first; a failed one keeps the user on the note with its error.
    if (!waitForSave())
        return false;
    ShownNote &note = m_session.note;
    if (!note.savePermission)
        return true;
    m_cursorPositions.SaveCursor();
    if (note.saveTarget == SaveTarget::Link) {
        if (note.modified) {
            if (const BeforeWrite check = checkBeforeWrite(); check != BeforeWrite::Write)
                return check == BeforeWrite::Done;
            if (!writeNote(note.linkPath, false, kind))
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
        if (!writeNote(m_session.folders.working + note.shownFileName, note.lockedOrigin, kind))
            return false;
    }
    // A save in flight reports the note saved when it ends.
    if (!m_inFlight)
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
    ++m_edits;
    setModified(true);
    emit edited();
}

void NoteLifecycle::followEdit()
{
    if (m_session.note.changeTracking)
        markModified();
}

void NoteLifecycle::replaceText(const QString &text, std::optional<store::TextEncoding> encoding)
{
    // The complete document of a note still loading would replace this text unseen.
    if (m_session.note.loading) {
        m_prompts.error(m_session.note.readOnlyReason);
        return;
    }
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
    // The grid's edits are not counted one by one: a save in flight ends before it takes them.
    waitForSave();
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
