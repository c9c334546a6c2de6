// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sync/merge.h"

#include <QString>
#include <QStringList>

namespace history {
class HistoryStore;
}

// One sync of a notebook with its remote: the notebook recorded as a commit, the remote fetched,
// the two merged from their last common commit, the result written into the notebook and
// committed on both, and pushed; a remote that moved meanwhile is fetched and merged again.
namespace notesync {

class Repository;
class Transport;

struct SyncResult
{
    enum class Outcome { InStep, ConflictsKept, Failed };
    Outcome outcome = Outcome::InStep;
    MergeReport incoming; // what came in, the conflicts, what was kept and deleted here
    QStringList outgoing; // what this machine's changes were, as the other side will see them
    QString error;        // for Failed: what went wrong; the notebook is then as it was
};

struct SyncSettings
{
    QString machine;  // this machine's name, in the commits and the other side's conflict tabs
    int attempts = 3; // merges tried while the remote keeps moving
};

// `repo` is the notebook's sync repository, `store` its history store.
SyncResult syncNotebook(const QString &folder, history::HistoryStore &store, Repository &repo, Transport &transport,
                        const SyncSettings &settings);

} // namespace notesync
