// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// `quillmark --sync` with a remote in a folder (a bare repository on the same disk), each run a
// whole process, against the git command line doing the same work on the same files: a notebook
// uploaded to an empty remote, synced while in step, and synced after an edit of one note.
QList<Row> syncRows(int categories, int tabs, qsizetype noteBytes, int reps);

} // namespace bench
