// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// The program started as a whole process on notebooks of each size in `notes` (3, 10,000 and
// 100,000 in the full run), ending once its first note is painted, against a bare Qt program that
// opens an empty QPlainTextEdit window of the same size: the toolkit's floor. The first notebook
// is also timed against a bare window of the same parts as the program's, showing its first note.
QList<Row> processStartRows(const QList<std::pair<int, int>> &shapes, qsizetype noteBytes, int reps);

} // namespace bench
