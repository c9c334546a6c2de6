// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/syncstep.h"

#include "history/historystore.h"
#include "store/filewrite.h"
#include "sync/apply.h"
#include "sync/remote.h"
#include "sync/syncrepository.h"

using namespace Qt::StringLiterals;

namespace notesync {

namespace {

const QString CommitPrefix = u"Notebook of "_s;
// The merged commit being written into the notebook.
const QString PendingFile = u"quillmark-pending"_s;

QString machineOf(Repository &repo, const QByteArray &commit)
{
    const QString summary = repo.summaryOf(commit);
    return summary.startsWith(CommitPrefix) ? summary.mid(CommitPrefix.size()) : u"another machine"_s;
}

} // namespace

SyncResult syncNotebook(const QString &folder, history::HistoryStore &store, Repository &repo, Transport &transport,
                        const SyncSettings &settings)
{
    SyncResult out;
    auto failed = [&](const QString &why) {
        out.outcome = SyncResult::Outcome::Failed;
        out.error = why;
        return out;
    };
    QString error;
    if (!repo.open(&error))
        return failed(error);
    // A step a crash interrupted is finished first: the notebook is whole before it is read.
    if (!finishInterrupted(folder, store, &error))
        return failed(error);
    const QByteArray message = (CommitPrefix + settings.machine).toUtf8() + '\n';

    // A merge written whole before a crash is what was last synced.
    QByteArray pending;
    bool pendingExists = false;
    if (!store::readFileIfPresent(repo.folder() + PendingFile, &pending, &pendingExists, &error))
        return failed(error);
    if (pendingExists) {
        pending = pending.trimmed();
        Snapshot merged;
        Snapshot now;
        const std::optional<QMap<history::Place, QByteArray>> ids = store.noteIdentities();
        if (ids && repo.readCommit(pending, &merged, nullptr) && readNotebook(folder, *ids, &now, nullptr) &&
            merged == now && !repo.setReference(BranchRef, pending, &error))
            return failed(error);
        if (!store::removeIfExists(repo.folder() + PendingFile, &error))
            return failed(error);
    }

    // What was last synced, here and on the remote; a damaged repository is said, nothing written.
    // The last synced commit is read once the notebook is known, so that the notes it holds as
    // they are need not be read from the repository.
    std::optional<QByteArray> last = repo.reference(BranchRef, &error);
    Snapshot lastSnapshot;
    bool lastRead = !last;
    if (!error.isEmpty())
        return failed(u"The sync repository %1 is damaged: %2"_s.arg(repo.folder(), error));
    const std::optional<QByteArray> lastRemote = repo.reference(RemoteRef, &error);
    if (!error.isEmpty())
        return failed(u"The sync repository %1 is damaged: %2"_s.arg(repo.folder(), error));

    for (int attempt = 0; attempt < std::max(1, settings.attempts); ++attempt) {
        // The notebook as it stands, as a commit after the last synced one.
        const std::optional<QMap<history::Place, QByteArray>> ids = store.noteIdentities();
        if (!ids)
            return failed(u"The history store of the notebook cannot be written: the notes' ids cannot be kept."_s);
        Snapshot ours;
        if (!readNotebook(folder, *ids, &ours, &error) || !repo.knowNotes(ours, &error))
            return failed(error);
        if (!lastRead) {
            if (!repo.readCommit(*last, &lastSnapshot, &error))
                return failed(u"The sync repository %1 is damaged: %2"_s.arg(repo.folder(), error));
            lastRead = true;
        }
        QByteArray local;
        if (!last || !(lastSnapshot == ours)) {
            const std::optional<QByteArray> tree = repo.writeTree(ours, &error);
            const std::optional<QByteArray> commit =
                tree ? repo.commit(*tree, last ? QList<QByteArray>{*last} : QList<QByteArray>{}, message, &error)
                     : std::nullopt;
            if (!commit || !repo.setReference(BranchRef, *commit, &error))
                return failed(error);
            local = *commit;
            last = local;
            lastSnapshot = ours;
        } else {
            local = *last;
        }

        std::optional<QByteArray> remote;
        if (!transport.fetch(repo, &remote, &error))
            return failed(error);
        // The remote must go on from what it held at the last sync: one rewritten, or another
        // notebook's, is left alone, and so is the notebook.
        if (lastRemote && (!remote || !repo.descendsFrom(*remote, *lastRemote))) {
            repo.setReference(RemoteRef, *lastRemote, nullptr);
            const bool related = remote && repo.mergeBase(*remote, local, nullptr).has_value();
            return failed(related ? u"The remote's history was rewritten since the last sync; nothing was changed."_s
                                  : u"The remote holds another notebook; nothing was changed."_s);
        }

        QByteArray next = local;
        if (remote && *remote != local && !repo.descendsFrom(local, *remote)) {
            Snapshot theirs;
            if (!repo.readCommit(*remote, &theirs, &error))
                return failed(u"The remote's notebook cannot be read: %1"_s.arg(error));
            Snapshot base;
            const std::optional<QByteArray> baseCommit = repo.mergeBase(local, *remote, &error);
            if (baseCommit && !repo.readCommit(*baseCommit, &base, &error))
                return failed(error);
            const MergeContext context{machineOf(repo, *remote), QDate::currentDate()};
            MergeResult merged = merge(base, ours, theirs, context);
            if (merged.failed)
                return failed(merged.error);
            out.incoming = merged.report;
            out.outgoing = merge(base, theirs, ours, context).report.incoming;
            if (merged.result == theirs) {
                next = *remote; // this side had nothing the other lacked
            } else {
                const std::optional<QByteArray> tree = repo.writeTree(merged.result, &error);
                const std::optional<QByteArray> commit =
                    tree ? repo.commit(*tree, {local, *remote}, message, &error) : std::nullopt;
                if (!commit)
                    return failed(error);
                next = *commit;
            }
            // The commit the notebook is about to become is named first: a crash once it is
            // written leaves the next sync going on from it, instead of merging the same again.
            const QString pending = repo.folder() + PendingFile;
            if (!store::writeFileAtomically(pending, next + '\n', &error))
                return failed(error);
            if (!(merged.result == ours) && !applyMerge(folder, store, ours, *ids, merged.result, &error))
                return failed(error);
            if (!repo.setReference(BranchRef, next, &error) || !store::removeIfExists(pending, &error))
                return failed(error);
            last = next;
            lastSnapshot = merged.result;
        } else if (!remote || *remote != local) {
            // Only this side changed: what goes out is its change since the remote's state.
            Snapshot theirs;
            if (remote && !repo.readCommit(*remote, &theirs, &error))
                return failed(u"The remote's notebook cannot be read: %1"_s.arg(error));
            out.outgoing = merge(theirs, theirs, ours, {}).report.incoming;
        }
        if (remote && next == *remote) {
            out.outcome =
                out.incoming.conflictCount > 0 ? SyncResult::Outcome::ConflictsKept : SyncResult::Outcome::InStep;
            return out;
        }
        bool refused = false;
        if (transport.push(repo, next, &refused, &error)) {
            repo.setReference(RemoteRef, next, nullptr);
            out.outcome =
                out.incoming.conflictCount > 0 ? SyncResult::Outcome::ConflictsKept : SyncResult::Outcome::InStep;
            return out;
        }
        if (!refused)
            return failed(error);
        error.clear(); // the remote moved: once more from the fetch
    }
    return failed(u"The remote kept moving while this notebook was merged with it; try again later."_s);
}

} // namespace notesync
