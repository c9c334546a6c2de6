// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sync/layout.h"

namespace history {
class HistoryStore;
}

// A merged notebook written into the notebook folder so that a program stopped at any instant
// leaves it whole, as it was or as the merge made it. Every note text the merge replaces is a
// version in the history store first and every note it drops is in the trash; the new texts
// wait in hidden files beside the notes; then one renumbering step, recorded before its first
// file moves, puts every file at its new place by inode and writes the lists, and the history
// store follows it with the notes' ids.
namespace notesync {

// `ours` is the notebook as it stands in `folder` (read with the ids `oursIds`), `result` what it
// is to become. False with the reason when something was refused: before the step's record
// nothing in the notebook changed; after it, the step is finished by finishInterrupted().
bool applyMerge(const QString &folder, history::HistoryStore &store, const Snapshot &ours,
                const QMap<history::Place, QByteArray> &oursIds, const Snapshot &result, QString *error);

// Finishes a step a crash interrupted (of a sync or of the window: the same record), and removes
// the hidden files of new texts that no step names any more. False with the reason when the
// step cannot be finished now: nothing is to be written into the notebook until it is.
bool finishInterrupted(const QString &folder, history::HistoryStore &store, QString *error);

} // namespace notesync
