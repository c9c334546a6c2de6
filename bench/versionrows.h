#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// Recording a version of a note in the notebook's history store: a small note against a budget of
// 5 ms, the large note against its own atomic save of the same bytes.
QList<Row> versionRows(qsizetype smallNote, qsizetype largeNote, int reps);

} // namespace bench
