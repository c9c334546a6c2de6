#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// How the window keeps answering while a note of `bytes` is shown: the longest stretch the event
// loop was held up, from the click on its tab until the note is complete, and the time from the
// click until its first screen is painted; each against what the window may take.
QList<Row> hugeNoteRows(qsizetype bytes, int reps);

} // namespace bench
