// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Earlier versions of the notes and the trash of deleted tabs and categories, kept outside the
// notebook in a bare git repository per notebook (through libgit2, which no other file sees; it
// is loaded when a store is first used, and a store without it is one that cannot be written).
// The notebook folder is never touched. Every call that changes the store is queued and runs on
// the store's own thread in the order given, so the window never waits for it; the calls that
// read wait for the queue first. A store that cannot be written reports it through `onFailure`
// (from its thread) and the notebook goes on as before.
namespace history {

// $XDG_DATA_HOME/quillmark/history/, by default ~/.local/share/quillmark/history/. Ends in "/".
QString historyRoot();
// The store of the notebook in `workingFolder`: named by a hash of its canonical path. Ends in "/".
QString storeFolderFor(const QString &workingFolder);

// When a version was recorded: a save while the note stays shown (the Save command) may be
// replaced by the next one within a minute; one at leaving the note or at exit stays.
enum class Moment { Typing, Left };

struct Version
{
    QString id;     // the version's own name in the store
    QDateTime time; // UTC
    qint64 size = 0;
    Moment moment = Moment::Left;
};

// Which versions thinning keeps, for versions ordered newest first: every one of the last day,
// the newest of each day for a month, the newest of each week after that, and always the newest.
std::vector<bool> versionsToKeep(const QList<QDateTime> &newestFirst, const QDateTime &now);

struct TrashNote
{
    QString tabName;
    int tab = 0;          // its number in its category when it was deleted
    bool hasFile = false; // the tab had a note file
    QByteArray bytes;     // the note file as it was on disk (a locked note in its locked form)
    int noteId = -1;      // the note's line of versions, or -1 when it had none
    QByteArray identity;  // the note's id across machines, empty when it had none
};

struct TrashEntry
{
    enum class Kind { Tab, Category };
    QString id; // the entry's name in the store
    Kind kind = Kind::Tab;
    QString categoryEntry; // the category of the tab, or the category itself, as listed
    int categoryNumber = 0;
    QDateTime time; // when it was deleted, UTC
    // Whether the notes keep their lines of versions (not when the tab stays, emptied).
    bool keepsLines = true;
    QList<TrashNote> notes; // one for a tab, one per tab for a category; bytes only from trashEntry()
};

// Where a restored note now stands.
struct Placement
{
    int category = 0;
    int tab = 0;
    int noteId = -1;
    QByteArray hash;     // SHA-256 of the note file as written back
    QByteArray identity; // the note's id across machines, as the trash kept it
};

using Place = std::pair<int, int>; // (category, tab)

// A new id for a note: 128 random bits from the system's generator, as 32 hex digits, so that
// notes made on different machines never share one.
QByteArray newNoteIdentity();
// Whether `id` has the form newNoteIdentity() gives.
bool isNoteIdentity(QByteArrayView id);

class HistoryStore
{
public:
    // The store of one notebook in `storeFolder` (storeFolderFor(workingFolder) by default).
    // Nothing is read or made until the first call that needs it.
    explicit HistoryStore(const QString &workingFolder, const QString &storeFolder = {});
    // Waits for the calls in flight.
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    QString workingFolder() const;
    QString storeFolder() const;
    // Told once per store about the first failure, with the reason; from the store's thread.
    void setFailureHandler(std::function<void(const QString &reason)> handler);
    // The time of new versions and of thinning (replaceable by tests).
    void setClock(std::function<QDateTime()> clock);
    // Versions recorded with a compression level (0 none .. 9 most; 1 by default).
    void setCompressionLevel(int level);

    // --- queued ---
    // A note's file (or its link target) was written with `bytes`; `before` and `after` are the
    // SHA-256 of the bytes it held before (empty when there was no file) and now. A note whose
    // line of versions no longer ends in what its file held starts a fresh line. With
    // `replaceLast`, the note's last version is replaced when it was recorded while typing.
    void record(int category, int tab, const QByteArray &bytes, const QByteArray &before, const QByteArray &after,
                Moment moment, bool replaceLast);
    // What the renumbering did, after the files moved (the same steps as the files).
    void tabRemoved(int category, int tab);
    void tabsSwapped(int category, int a, int b);
    void categoryRemoved(int category);
    // One renumbering step as a whole: each note's line goes to the note's new place, or leaves
    // the map (nothing), and the notes at `identities` take those ids (notes a sync brought in).
    // A step is followed once: the same id again, after a crash, is skipped.
    void renumbered(const QByteArray &stepId,
                    const std::function<std::optional<std::pair<int, int>>(int category, int tab)> &newPlace,
                    const QList<std::pair<Place, QByteArray>> &identities = {});
    // A note waits under the scratch name while its tab moves to another place.
    void noteSetAside(int category, int tab);
    void noteTakenBack(int category, int tab);
    // The note at (category, tab) was locked: its earlier versions leave the store, and with them
    // every object nothing else reaches, so that its newest version (the locked one) is all the
    // store keeps of it. The trash keeps what it holds.
    void dropEarlierVersions(int category, int tab);
    // A deleted tab or category goes into the trash, its notes' bytes with it. The note lines
    // of the notes named are kept for a restore.
    void putInTrash(const TrashEntry &entry);
    // A trash entry was restored: it leaves the trash, its notes stand at their new places.
    void restored(const QString &trashId, const QList<Placement> &placements);

    // --- waiting for the queue ---
    void waitIdle();
    // Hashes are SHA-256 digests of a file's bytes, as the notes' stamps hold them.
    // The note line of the note at (category, tab), or -1; its last version's SHA-256 in `hash`.
    int noteIdAt(int category, int tab, QByteArray *hash = nullptr);
    // The versions of the note at (category, tab), newest first, after thinning them; nothing
    // when its line does not end in `current` (the SHA-256 of what its file holds). `damaged`
    // tells whether some of its versions cannot be read, or its line cannot be followed: then
    // the versions listed are those that could be found.
    QList<Version> versions(int category, int tab, const QByteArray &current, bool *damaged = nullptr);
    std::optional<QByteArray> versionBytes(const QString &versionId);
    // Newest first; the notes without their bytes.
    QList<TrashEntry> trash();
    std::optional<TrashEntry> trashEntry(const QString &id);
    // The bytes the store takes on disk.
    qint64 sizeOnDisk();
    // The id of every note of the notebook (each tab of each category as the lists on disk give
    // them), by its place; a note without one gets a fresh one, saved with the map before the
    // call returns. The ids follow their notes through every renumbering step, the trash and a
    // restore, as the lines of versions do. Nothing when the store cannot be written: an id
    // that is not saved would not follow its note.
    std::optional<QMap<Place, QByteArray>> noteIdentities();
    // Whether a call failed since the store was made.
    bool failed();

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace history
