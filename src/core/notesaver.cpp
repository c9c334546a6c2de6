// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/notesaver.h"

#include "core/documentcopy.h"
#include "core/lockednotes.h"
#include "core/prompts.h"
#include "note/notefile.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/streamedwrite.h"
#include "widgets/noteeditor.h"

#include <QTextDocument>

#include <optional>
#include <utility>

NoteSaver::NoteSaver(NotebookSession &session, NoteEditor &editor, LockedNotes &lockedNotes, Prompts &prompts,
                     const notes::ShowLimits &limits)
    : m_session(session)
    , m_editor(editor)
    , m_lockedNotes(lockedNotes)
    , m_prompts(prompts)
    , m_limits(limits)
{}

// A save the window has given to the threads of a streamed write, with what its end needs.
struct NoteSaver::SaveInFlight
{
    // The note's text, taken at once or a slice per turn of the event loop; handed to the write
    // once whole.
    std::unique_ptr<DocumentCopy> copy;
    bool writing = false;
    std::unique_ptr<store::StreamedTextWrite> write;
    NoteSaver::SaveKind kind = NoteSaver::SaveKind::Command;
    QString path;
    quint64 editsAtCopy = 0;
    quint64 number = 0;
    // Taken on the write's thread right after the rename, before anything else can change the file.
    notes::FileStamp stamp;
};

NoteSaver::~NoteSaver()
{
    if (m_inFlight) {
        if (!m_inFlight->writing && m_inFlight->copy->finishNow())
            beginWriting(*m_inFlight);
        if (m_inFlight->writing)
            m_inFlight->write->wait(nullptr);
    }
}

NoteSaver::Saved NoteSaver::save(SaveKind kind, const QString *text)
{
    ShownNote &note = m_session.note;
    if (note.m_saveTarget == SaveTarget::Link) {
        if (note.m_modified) {
            if (const BeforeWrite check = checkBeforeWrite(); check != BeforeWrite::Write)
                return check == BeforeWrite::Done ? Saved::Untouched : Saved::Failed;
            if (!writeNote(note.m_linkPath, false, kind, text))
                return Saved::Failed;
        }
        note.m_linkMissing = false;
        return Saved::Written;
    }
    if (!note.m_modified)
        return Saved::Untouched;
    if (const BeforeWrite check = checkBeforeWrite(); check != BeforeWrite::Write)
        return check == BeforeWrite::Done ? Saved::Untouched : Saved::Failed;
    const NotebookPosition &pos = m_session.position();
    note.m_shownFileName = store::NoteFileName(pos.currentCategory, pos.currentTab);
    return writeNote(m_session.folders.working + note.m_shownFileName, note.m_lockedOrigin, kind, text) ? Saved::Written
                                                                                                        : Saved::Failed;
}

bool NoteSaver::writeNote(const QString &path, bool locked, SaveKind kind, const QString *text)
{
    ShownNote &note = m_session.note;
    // A long text is copied out a slice at a time while the slices before are encoded and
    // written; a locked note is enciphered whole. The Save command's write of a large note goes
    // on away from the window: the user goes on typing meanwhile. The grid's edits are not
    // counted one by one, so a table note's is written at once.
    if (!locked && !text) {
        const qint64 characters = m_editor.document()->characterCount();
        if (kind == SaveKind::Command && note.view() != ViewMode::Table && characters > m_limits.backgroundBytes)
            return writeStreamed(path, kind, true);
        if (characters > StreamedFrom)
            return writeStreamed(path, kind, false);
    }
    store::TextEncoding used = note.m_encoding;
    QByteArray bytes = text ? store::encodeFileText(*text, u'\n', note.m_encoding, &used, note.m_lineEnds)
                            : m_editor.fileBytes(note.m_encoding, &used, note.m_lineEnds);
    // A note shown from a locked file goes back locked, in its form (a new lock is strong); its
    // plain text never reaches the disk.
    if (locked) {
        const notes::LockForm form =
            note.m_lockForm == notes::LockForm::Old ? notes::LockForm::Old : notes::LockForm::Strong;
        std::optional<QByteArray> sealed = m_lockedNotes.lockNote(bytes, form, &note.m_lockParams);
        if (!sealed)
            return false;
        bytes = std::move(*sealed);
    }
    QString error;
    if (!store::writeFileAtomically(path, bytes, &error)) {
        m_prompts.error(error);
        return false;
    }
    note.m_encoding = used;
    const QByteArray before = note.m_readStamp.exists ? note.m_readStamp.hash : QByteArray();
    // The program's own write is what the file now holds, not a change made outside.
    note.m_readStamp = notes::FileStamp::of(notes::FileStamp::metadataOf(path), bytes);
    emit noteWritten(bytes, before, kind);
    return true;
}

bool NoteSaver::writeStreamed(const QString &path, SaveKind kind, bool inBackground)
{
    auto write = std::make_unique<store::StreamedTextWrite>(path, QChar::ParagraphSeparator, m_session.note.encoding(),
                                                            m_session.note.lineEnds());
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

void NoteSaver::beginWriting(SaveInFlight &flight)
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

void NoteSaver::streamedWritten(const store::StreamedTextWrite &write, notes::FileStamp stamp, SaveKind kind)
{
    ShownNote &note = m_session.note;
    note.m_encoding = write.used();
    const QByteArray before = note.m_readStamp.exists ? note.m_readStamp.hash : QByteArray();
    stamp.exists = true;
    stamp.size = write.size();
    stamp.hash = write.hash();
    // The program's own write is what the file now holds, not a change made outside.
    note.m_readStamp = stamp;
    emit noteWritten(write.bytes(), before, kind);
}

bool NoteSaver::waitForSave()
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
        emit savedInFlight();
    return true;
}
