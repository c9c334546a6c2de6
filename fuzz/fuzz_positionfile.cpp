// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The position file: any CursPos.ini reads; values set, moved and saved read back as set.

#include "fuzzsupport.h"

#include "store/positionfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const int category = input.byte() % 8;
    const int tab = input.byte() % 8;
    const int otherTab = input.byte() % 8;
    const QString &folder = fuzz::scratchFolder();
    fuzz::writeFile(folder + QStringLiteral("CursPos.ini"), input.rest());

    store::PositionFile positions(folder, true);
    positions.load();
    // Every value reads, whatever the file holds.
    for (int c = 0; c < 8; ++c) {
        (void)positions.lastTab(c);
        for (int t = 0; t < 8; ++t)
            (void)positions.cursor(c, t);
    }
    (void)positions.lastCategory();

    const int before = positions.cursor(category, otherTab);
    positions.setCursor(category, tab, 12345);
    positions.copyCursor(category, tab, otherTab);
    FUZZ_CHECK(positions.cursor(category, otherTab) == 12345);
    positions.setLastTab(category, tab);
    positions.setLastCategory(category);
    QString error;
    FUZZ_CHECK(positions.save(&error));

    store::PositionFile reread(folder, true);
    FUZZ_CHECK(reread.cursor(category, tab) == 12345);
    FUZZ_CHECK(reread.cursor(category, otherTab) == 12345);
    FUZZ_CHECK(reread.lastTab(category) == tab);
    FUZZ_CHECK(reread.lastCategory() == category);
    (void)before;

    // A disabled file reads every value as 0.
    store::PositionFile disabled(folder, false);
    FUZZ_CHECK(disabled.cursor(category, tab) == 0);
    return 0;
}
