// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// Recording a version of a note in the notebook's history store: a small note against a budget of
// 5 ms, the large note against its own atomic save of the same bytes.
QList<Row> versionRows(qsizetype smallNote, qsizetype largeNote, int reps);

} // namespace bench
