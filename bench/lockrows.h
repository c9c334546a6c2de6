// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// Locked notes: the strong form against the old one for the same note, opened and written again
// with the key kept, and the cost of deriving a key at the cost of new locks.
QList<Row> lockRows(bool quick, int reps);

} // namespace bench
