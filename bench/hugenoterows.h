// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// How the window keeps answering while a note of `bytes` is shown: the longest stretch the event
// loop was held up, from the click on its tab until the note is complete, and the time from the
// click until its first screen is painted; each against what the window may take.
QList<Row> hugeNoteRows(qsizetype bytes, int reps);

// A notebook of one category holding a note of 2 KB and a tab "Large" with a note of `bytes` of
// words and SubTabs; the large note's tab, or -1 after a failed check.
int writeLargeNoteNotebook(const QString &folder, qsizetype bytes);

} // namespace bench
