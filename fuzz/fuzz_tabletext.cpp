// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table text: any note's lines read as a grid, its written form reads back as the same
// written form, and the row and column commands keep the grid whole.

#include "fuzzsupport.h"

#include "store/textcodec.h"
#include "table/tabletext.h"

// The first three bytes pick column, row and command, and what follows is the text. The round trip
// is checked before the command runs, so that a failure there comes from reading and writing
// alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    // Byte 0 gives -1 and byte 23 gives 10, so the commands also meet an index below zero and, in
    // small grids, one past the end.
    const int c = input.byte() % 12 - 1;
    const int r = input.byte() % 12 - 1;
    const unsigned char command = input.byte();
    const QStringList lines = store::splitLines(store::decodeText(input.rest()).text.left(20000));

    table::Grid grid = table::textToGrid(lines);
    FUZZ_CHECK(grid.rowCount() >= 1 && grid.columnCount() >= 1);
    const QStringList written = table::gridToText(grid);
    // The two written forms are compared, not the input lines, as the first reading may bring the
    // text into another shape.
    FUZZ_CHECK(table::gridToText(table::textToGrid(written)) == written);
    for (const QString &line : written)
        FUZZ_CHECK(line == table::RowSeparator || !table::isRowSeparator(line));

    // Taken before the switch, as the commands change the grid in place.
    const int rows = grid.rowCount();
    const int columns = grid.columnCount();
    QStringList clip;
    switch (command % 10) {
    case 0:
        table::addBlankColumn(grid);
        break;
    case 1:
        table::addBlankRow(grid);
        break;
    case 2:
        table::insertBlankColumn(grid, c);
        break;
    case 3:
        table::insertBlankRow(grid, r);
        break;
    case 4:
        clip = table::copyColumn(grid, c);
        break;
    case 5:
        clip = table::copyRow(grid, r);
        break;
    case 6:
        clip = table::cutColumn(grid, c);
        break;
    case 7:
        clip = table::cutRow(grid, r);
        break;
    case 8:
        table::pasteColumn(grid, c, lines.mid(0, 30));
        break;
    default:
        table::pasteRow(grid, r, lines.mid(0, 30));
        break;
    }
    FUZZ_CHECK(grid.rowCount() >= 1 && grid.columnCount() >= 1);
    // The 30 matches the cap on pasted lines. From 5 rows a command may leave 4 to 6.
    FUZZ_CHECK(std::abs(grid.rowCount() - rows) <= 1 && std::abs(grid.columnCount() - columns) <= 1 + 30);
    (void)table::gridToText(grid);
    return 0;
}
