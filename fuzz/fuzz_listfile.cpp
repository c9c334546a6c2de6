// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// List files: any file reads, its entries written and read again are the same entries in the
// same encoding, and a category entry's tab width reads back as it was set.

#include "fuzzsupport.h"

#include "store/notebookfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString &folder = fuzz::scratchFolder();
    const QString path = folder + QStringLiteral("tab0.tbs");
    fuzz::writeFile(path, bytes);

    store::ListFile list;
    QString error;
    FUZZ_CHECK(store::readListFile(path, &list, &error));
    if (size == 0)
        FUZZ_CHECK(list.entries.isEmpty() && !list.fromFile);

    const QString copy = folder + QStringLiteral("copy.tbs");
    FUZZ_CHECK(store::writeListFile(copy, list, &error));
    store::ListFile back;
    FUZZ_CHECK(store::readListFile(copy, &back, &error));
    FUZZ_CHECK(back.entries == list.entries);
    if (!list.entries.isEmpty())
        FUZZ_CHECK(back.encoding == list.encoding);

    for (const QString &entry : list.entries.mid(0, 20)) {
        const int width = store::tabWidthOfEntry(entry);
        FUZZ_CHECK(width >= 0 && width <= 200);
        for (const int set : {0, 1, width, 200}) {
            const QString withWidth = store::entryWithTabWidth(entry, set);
            FUZZ_CHECK(store::tabWidthOfEntry(withWidth) == set);
            FUZZ_CHECK(store::entryWithTabWidth(withWidth, set) == withWidth);
        }
    }

    // The same bytes as a working folder's category list and tab list.
    fuzz::writeFile(folder + store::CategoryListFile, bytes);
    store::ListFile categories;
    FUZZ_CHECK(store::loadCategoryList(folder, &categories, &error));
    FUZZ_CHECK(!categories.entries.isEmpty());
    store::ListFile tabs;
    FUZZ_CHECK(store::loadTabList(folder, 0, &tabs, &error));
    FUZZ_CHECK(!tabs.entries.isEmpty());
    return 0;
}
