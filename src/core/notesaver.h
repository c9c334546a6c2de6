// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notelimits.h"
#include "note/notestate.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace store {
class StreamedTextWrite;
}

class LockedNotes;
class NoteEditor;
class Prompts;

// Writes the shown note's text to its file and waits for what is still being written: at once,
// or, for the Save command's save of a large note, on threads of its own while the user goes on
// typing (the save in flight). Owns the check before writing and reports each write. Part of the
// note lifecycle, which decides what is saved and when and passes on what the saver reports;
// writes the shown note's encoding, lock salt and read stamp, and uses the editor, the locked
// notes' keys and the prompts for its errors.
class NoteSaver : public QObject
{
    Q_OBJECT
public:
    // What a save is for: the Save command's, while the note stays shown, or one before the note
    // is left. The note versions keep them apart.
    enum class SaveKind { Leaving, Command };
    Q_ENUM(SaveKind)
    // What a save does once the check before writing has answered: write, count the note as
    // saved (the check has dealt with it), or stop with the note modified.
    enum class BeforeWrite { Write, Done, Stop };

    NoteSaver(NotebookSession &session, NoteEditor &editor, LockedNotes &lockedNotes, Prompts &prompts,
              const notes::ShowLimits &limits);
    // A save still in flight is waited for: it ends as it would have.
    ~NoteSaver() override;

    // Asked before a modified note is written over its file.
    void setWriteCheck(std::function<BeforeWrite()> check) { m_writeCheck = std::move(check); }
    BeforeWrite checkBeforeWrite() const { return m_writeCheck ? m_writeCheck() : BeforeWrite::Write; }

    // How a save ended: the note counts as saved (written, or a link note with nothing to write),
    // nothing was written (no edits, or the check dealt with them), or it failed.
    enum class Saved { Written, Untouched, Failed };
    // Saves the modified shown note where it goes: its link target, or its note file (locked
    // again when it came from a locked one), after the check. `text` (lines ending in "\n") is
    // written to the note file instead of the editor's: a table note's.
    Saved save(SaveKind kind, const QString *text = nullptr);
    bool saveInFlight() const { return m_inFlight != nullptr; }
    // Waits for the save in flight, without taking other events, and takes its result: the note
    // saved (savedInFlight, unless it was typed into meanwhile), or the error shown. False when
    // it failed.
    bool waitForSave();
    // Each edit of the shown note counts: a save in flight leaves the note modified when one came
    // after its copy.
    void countEdit() { ++m_edits; }

signals:
    // The note's file (or its link target) now holds `bytes`, a locked note's in locked form;
    // `hashBefore` is the stamp's hash of what it held before, empty when it was not there.
    void noteWritten(const QByteArray &bytes, const QByteArray &hashBefore, NoteSaver::SaveKind kind);
    // A save in flight has ended with every byte on the disk, and no edit came after its copy:
    // the note is saved.
    void savedInFlight();

private:
    // Writes the shown note to `path`, locked in its form when `locked`. False, with the error
    // shown, when the file is as it was. The Save command's save of a large note in text view
    // returns at once with the save in flight.
    bool writeNote(const QString &path, bool locked, SaveKind kind, const QString *text);
    bool writeStreamed(const QString &path, SaveKind kind, bool inBackground);
    struct SaveInFlight;
    // The copy of a save in flight is whole: its text goes to the write, which ends on its threads.
    void beginWriting(SaveInFlight &flight);
    // The file now holds what `write` wrote; `stamp` is its metadata taken after the rename.
    void streamedWritten(const store::StreamedTextWrite &write, notes::FileStamp stamp, SaveKind kind);
    // A text longer than this is encoded and written on threads of the save's own.
    static constexpr int StreamedFrom = 1 << 20;

    NotebookSession &m_session;
    NoteEditor &m_editor;
    LockedNotes &m_lockedNotes;
    Prompts &m_prompts;
    const notes::ShowLimits &m_limits;
    std::function<BeforeWrite()> m_writeCheck;
    quint64 m_edits = 0;
    std::unique_ptr<SaveInFlight> m_inFlight;
    quint64 m_saves = 0;
};
