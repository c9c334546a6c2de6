// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QList>

namespace bench {

// The program started from the command line, without a window: --search over a notebook against
// `grep -rF` of the same folder, and --export-html against writing the same pages in process.
QList<Row> commandLineRows(int searchCategories, int searchTabs, qsizetype noteBytes, int exportCategories,
                           int exportTabs, int reps);

} // namespace bench
