// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/apply.h"

#include "history/historystore.h"
#include "note/notefile.h"
#include "note/statefolders.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/renumberstep.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace notesync {

namespace {

// The hidden files of a sync's new texts and of notes on their way to a new place.
const QString ScratchPrefix = u".quillmark-sync-"_s;

// Zero stands for "no such file" to the callers here, and any failure of lstat gives it. A
// symbolic link yields its own inode, since lstat does not follow it.
quint64 inodeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// Moves the history along with files that runStep has already put in place: placeAfter turns each
// old place into its new one. The wait lets the callers test store.failed() right afterwards and
// have the answer cover this work. The lambda holds the step by reference, so the step must
// outlive every use of it.
void follow(history::HistoryStore &store, const store::RenumberStep &step)
{
    store.renumbered(
        step.id, [&step](int c, int t) { return store::placeAfter(step, c, t); }, step.identities);
    store.waitIdle();
}

} // namespace

// Picks up a step that applyMerge recorded but did not see through. The record goes last, so a
// failure in the files or in the history leaves it for the next call. Without a record only
// leftover hidden files are cleared.
bool finishInterrupted(const QString &folder, history::HistoryStore &store, QString *error)
{
    const QString dir = store::withTrailingSlash(folder);
    const QString record = recovery::renumberRecordPath(dir);
    std::optional<store::RenumberStep> step;
    if (!store::readStepRecord(record, &step, error))
        return false;
    if (step) {
        if (!store::runStep(dir, *step, error))
            return false;
        follow(store, *step);
        if (store.failed()) {
            store::setError(error, u"The history store could not follow the notebook's last step."_s);
            return false;
        }
        if (!store::removeStepRecord(dir, record, error))
            return false;
    }
    // No step names a hidden file of a sync now: what is left was never put in place.
    const QStringList left = QDir(dir).entryList({ScratchPrefix + u"*"_s}, QDir::Files | QDir::Hidden | QDir::System);
    // This must come after the step: its moves take hidden files as their sources, and clearing
    // them earlier would lose the incoming texts.
    for (const QString &name : left)
        if (!store::removeIfExists(dir + name, error))
            return false;
    return true;
}

// Works in two halves parted by writeStepRecord. Before it, the notebook's own notes and lists are
// untouched and a failure removes the hidden files; after it, a failure leaves the record so that
// finishInterrupted can go on. Notes are matched by identity, not by place, so a note that only
// moved is not taken for a dropped and a new one.
bool applyMerge(const QString &folder, history::HistoryStore &store, const Snapshot &ours,
                const QMap<history::Place, QByteArray> &oursIds, const Snapshot &result, QString *error)
{
    using Place = history::Place;
    const QString dir = store::withTrailingSlash(folder);
    QHash<QByteArray, Place> from;
    for (auto it = oursIds.cbegin(); it != oursIds.cend(); ++it)
        from[*it] = it.key();
    QHash<QByteArray, Place> to;
    QHash<QByteArray, QString> nameOf;
    // A tab's place is its position in the merged layout: the third tab of the first category gets
    // {0, 2}.
    for (int c = 0; c < result.layout.categories.size(); ++c)
        for (int t = 0; t < result.layout.categories[c].tabs.size(); ++t)
            to[result.layout.categories[c].tabs[t].id] = {c, t};
    auto fileOf = [](Place p) { return store::NoteFileName(p.first, p.second); };

    // 1. What the merge replaces becomes a version; what it drops goes into the trash.
    for (int c = 0; c < ours.layout.categories.size(); ++c) {
        const Category &category = ours.layout.categories[c];
        for (int t = 0; t < category.tabs.size(); ++t) {
            const Tab &tab = category.tabs[t];
            const auto bytes = ours.notes.constFind(tab.id);
            const bool kept = to.contains(tab.id);
            // A note without bytes in the result compares as empty here, so an empty note that
            // merely loses its file adds no version.
            if (kept && bytes != ours.notes.cend() && result.notes.value(tab.id) != *bytes) {
                QByteArray last;
                store.noteIdAt(c, t, &last);
                const QByteArray now = notes::FileStamp::hashOf(*bytes);
                // When the store's latest hash for this place is already that of the bytes, the
                // version is there and a second one would be a duplicate.
                if (last != now)
                    store.record(c, t, *bytes, last, now, history::Moment::Left, false);
            }
            if (!kept) {
                history::TrashEntry entry;
                entry.kind = history::TrashEntry::Kind::Tab;
                entry.categoryEntry = category.name;
                entry.categoryNumber = c;
                entry.time = QDateTime::currentDateTimeUtc();
                history::TrashNote note;
                note.tabName = tab.name;
                note.tab = t;
                // Keeps a tab that never had a file apart from one whose file is empty; the bytes
                // are empty in both cases.
                note.hasFile = bytes != ours.notes.cend();
                note.bytes = note.hasFile ? *bytes : QByteArray();
                entry.notes = {note};
                store.putInTrash(entry);
            }
        }
    }
    // Waiting first makes failed() speak for all the versions and trash entries above, while
    // turning back still costs nothing.
    store.waitIdle();
    if (store.failed()) {
        store::setError(error, u"The history store cannot keep the notes the sync replaces; nothing was changed."_s);
        return false;
    }

    // 2. The new texts wait in hidden files beside the notes.
    store::RenumberStep step;
    step.kind = store::RenumberStep::Kind::Rearrange;
    step.id = history::newNoteIdentity().left(16);
    step.name = u"writing the notebook as the sync merged it"_s;
    // Kept apart so that every departure comes before any arrival. If the notes at {0, 0} and {0,
    // 1} change places, both first go to hidden names and then come back; a direct move of one
    // would meet the other's file.
    QList<store::RenumberStep::Op> into; // the second half: every file to its new place
    int scratch = 0;
    // Until the step is recorded, a failure takes back what was written beside the notes.
    auto dropScratch = [&] {
        for (int n = 0; n < scratch; ++n)
            store::removeIfExists(dir + ScratchPrefix + QString::number(n), nullptr);
        return false;
    };
    QSet<Place> taken; // the places of the notebook's own notes
    for (const Place &p : std::as_const(from))
        taken.insert(p);
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        const QByteArray &id = it.key();
        const auto newBytes = result.notes.constFind(id);
        const auto oldBytes = ours.notes.constFind(id);
        // The same means both sides have a file with equal bytes, or neither has one. The presence
        // test comes first, so oldBytes is only read when it exists.
        const bool same = from.contains(id) && (newBytes == result.notes.cend()) == (oldBytes == ours.notes.cend()) &&
                          (newBytes == result.notes.cend() || *newBytes == *oldBytes);
        if (same || newBytes == result.notes.cend())
            continue;
        const QString name = ScratchPrefix + QString::number(scratch++);
        if (!store::writeFileAtomically(dir + name, *newBytes, error))
            return dropScratch();
        // The inode is taken after the write, when the file under this name is the finished one.
        into.append({false, inodeOf(dir + name), name, fileOf(*it)});
    }

    // 3. The step: the notes that go or change leave, those that move step aside, then all
    // come to their places; a stray file under a new place is kept beside it.
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        const QString name = fileOf(*it);
        const quint64 inode = inodeOf(dir + name);
        if (!inode)
            continue;
        const auto target = to.constFind(it.key());
        const auto newBytes = result.notes.constFind(it.key());
        const bool changed =
            target == to.cend() || newBytes == result.notes.cend() || *newBytes != ours.notes.value(it.key());
        // The old file can go: its bytes went to the history above, and any new text already waits
        // in a hidden file.
        if (changed) {
            step.ops.append({true, inode, name, {}});
        } else if (*target != *it) {
            // Shares the counter with the new texts, so no two hidden names collide. The file
            // keeps its inode through both moves, which is why both name the same one.
            const QString aside = ScratchPrefix + QString::number(scratch++);
            step.ops.append({false, inode, name, aside});
            into.append({false, inode, aside, fileOf(*target)});
        }
        if (target != to.cend())
            step.places.append({*it, *target});
    }
    for (const Place &p : std::as_const(to)) {
        const QString name = fileOf(p);
        // A place held by one of our own notes is skipped, because the loop above already clears
        // its file.
        if (taken.contains(p) || !store::nameIsTaken(dir + name))
            continue;
        // An older "~" file must leave first, as the stray file is about to take its name.
        if (const quint64 old = inodeOf(dir + name + u"~"_s))
            step.ops.append({true, old, name + u"~"_s, {}});
        step.ops.append({false, inodeOf(dir + name), name, name + u"~"_s});
    }
    step.ops += into;
    for (auto it = to.cbegin(); it != to.cend(); ++it)
        step.identities.append({*it, it.key()});

    store::ListFile categories;
    if (!store::readListFile(dir + store::CategoryListFile, &categories, error))
        return dropScratch();
    // An existing category list keeps its encoding; otherwise the merge's is used. Tab lists that
    // do not come from a file take the same one.
    const store::TextEncoding encoding = categories.fromFile ? categories.encoding : result.listEncoding;
    categories.entries.clear();
    for (int c = 0; c < result.layout.categories.size(); ++c) {
        const Category &category = result.layout.categories[c];
        categories.entries << category.name;
        store::ListFile tabs;
        if (!store::readListFile(dir + store::TabListFileName(c), &tabs, error))
            return dropScratch();
        if (!tabs.fromFile)
            tabs.encoding = encoding;
        tabs.entries.clear();
        for (const Tab &tab : category.tabs)
            tabs.entries << tab.name;
        step.lists.append({store::TabListFileName(c), tabs});
    }
    categories.encoding = encoding;
    step.lists.append({store::CategoryListFile, categories});
    // With five categories before and three after, the tab lists of numbers 3 and 4 are removed.
    for (int c = int(result.layout.categories.size()); c < ours.layout.categories.size(); ++c)
        if (const quint64 inode = inodeOf(dir + store::TabListFileName(c)))
            step.ops.append({true, inode, store::TabListFileName(c), {}});

    const QString record = recovery::renumberRecordPath(dir);
    // The record's folder is made private by the record's write; the folders above it are the user's.
    QDir().mkpath(QDir::cleanPath(recovery::stateFolder() + u"/.."_s));
    if (!store::writeStepRecord(record, step, error))
        return dropScratch();
    // From here on the step is finished, now or after a crash.
    if (!store::runStep(dir, step, error))
        return false;
    follow(store, step);
    if (store.failed()) {
        store::setError(error, u"The history store could not follow the notebook's new places."_s);
        return false;
    }
    // Only now may the record go: removed before the history followed, it would leave
    // finishInterrupted nothing to repeat and the versions at their old places.
    if (!store::removeStepRecord(dir, record, error))
        return false;
    // The incoming texts go on their notes' lines of versions, so that the next save follows them.
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        const auto newBytes = result.notes.constFind(it.key());
        if (newBytes == result.notes.cend() || (from.contains(it.key()) && ours.notes.value(it.key()) == *newBytes))
            continue;
        QByteArray last;
        store.noteIdAt(it->first, it->second, &last);
        store.record(it->first, it->second, *newBytes, last, notes::FileStamp::hashOf(*newBytes), history::Moment::Left,
                     false);
    }
    store.waitIdle();
    return true;
}

} // namespace notesync
