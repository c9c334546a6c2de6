// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// A start of the built program that ends at once (`--version`), as it is, against the same start
// with libgit2 loaded from the beginning as a linked library would be: the cost that loading it
// at the history store's first use keeps out of every start. Also checks that such a start loads
// none of it.
QList<Row> libraryStartRows(int reps);

} // namespace bench
