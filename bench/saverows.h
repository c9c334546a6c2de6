// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// How the window keeps answering while a note of `bytes` is saved by the Save command after an
// edit: the longest stretch the event loop was held up, from the click until every byte is on
// the disk, against what the window may take.
QList<Row> saveBlockRows(qsizetype bytes, int reps);

} // namespace bench
