// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/notemoves.h"
#include "history/historystore.h"
#include "history/renumbersteps.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class LockedNotes;
class Navigation;
class NoteLifecycle;
class NotebookSession;
class NoteLocking;
class Prompts;

// Keeps the earlier versions of the notes of the open notebook: records each save of the shown
// note in the notebook's history store (at most one version a minute while the Save command is
// pressed, always one when the note is left), follows the tab and category commands' renumbering
// and puts deleted notes into the trash. Runs "Note History...". Owns the store of the notebook
// shown; a store that cannot be written is reported once and never stops a save. A note that is
// locked leaves no earlier, plainer version behind in the store.
class NoteVersions : public QObject, public NoteMoves
{
    Q_OBJECT
public:
    NoteVersions(NotebookSession &session, NoteLifecycle &lifecycle, Navigation &navigation, LockedNotes &lockedNotes,
                 const NoteLocking &locking, Prompts &prompts, QObject *parent = nullptr);
    ~NoteVersions() override;

    // A save of the same note within this time of the version that began it replaces it.
    static constexpr qint64 TypingSlotMs = 60 * 1000;

    // The Save command: the note stays shown, so its version may be replaced by the next save.
    void saveByCommand();
    // "Note History...": the versions of the shown note beside its text; one can be restored.
    void showNoteHistory();

    // The store of the notebook shown (made when a notebook is opened).
    history::HistoryStore *store() const { return m_store.get(); }
    // The time of the versions (replaceable by tests).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };

    // The note's text from a version's bytes: deciphered, decoded; nothing when it cannot be read.
    std::optional<QString> textOf(const QByteArray &bytes, QString *why);

    // The note at (category, tab) was locked: the store keeps only its locked version.
    void noteLocked(int category, int tab);

    void tabDeleting(int category, int tab) override;
    void categoryDeleting(int category) override;
    bool readyToRenumber() override;
    bool renumber(const store::RenumberStep &step, QString *error, bool *pending) override;
    // When a notebook is about to be opened, before any of its notes is read.
    void finishInterruptedSteps() { m_steps.finishInterrupted(); }
    // Before a note is written: false when a step left half done could not be finished.
    bool finishHalfDoneStep() { return m_steps.finishHalfDone(); }

signals:
    // From the store's thread, delivered on the window's.
    void storeFailed(const QString &folder, const QString &reason);

private:
    void notebookOpened();
    // `saveCommand`: written by the Save command, whose version a later one may replace.
    void noteWritten(const QByteArray &bytes, const QByteArray &hashBefore, bool saveCommand);
    void reportFailure(const QString &folder, const QString &reason);
    // A tab's note as the trash keeps it: its file as it is on disk.
    history::TrashNote noteOf(int category, int tab, const QString &tabName);

    NotebookSession &m_session;
    NoteLifecycle &m_lifecycle;
    Navigation &m_navigation;
    LockedNotes &m_lockedNotes;
    Prompts &m_prompts;
    std::unique_ptr<history::HistoryStore> m_store;
    // The version the Save command began for the shown note, which later saves may replace.
    struct Slot
    {
        int category = 0;
        int tab = 0;
        QDateTime began;
    };
    std::optional<Slot> m_slot;
    bool m_reported = false;
    RenumberSteps m_steps;
};
