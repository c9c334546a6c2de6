// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The HTML export: any category list and tab list give whole pages, one line per name, and are
// written into the notebook folder.

#include "fuzzsupport.h"

#include "output/htmlexport.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"

// One input gives both lists, split at the first NUL and cut to 30 names each. The page lines are
// checked in memory first, then the tab list is stored for category 0 before the pages are written
// to the same folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const QByteArrayView categoryBytes = input.part();
    const QByteArrayView tabBytes = input.rest();
    const QStringList categories = store::splitLines(store::decodeText(categoryBytes).text).mid(0, 30);
    const QStringList tabs = store::splitLines(store::decodeText(tabBytes).text).mid(0, 30);

    const QStringList categoryPage = htmlexport::categoryPageLines(categories);
    FUZZ_CHECK(categoryPage.size() == categories.size() + 3);
    // value(0) gives an empty name when there are no categories.
    const QStringList tabPage = htmlexport::tabPageLines(0, categories.value(0), tabs);
    FUZZ_CHECK(tabPage.size() == tabs.size() + 4);
    for (qsizetype t = 0; t < tabs.size(); ++t)
        FUZZ_CHECK(tabPage[t + 2].startsWith(QStringLiteral("|<a href=\"0-") + QString::number(t) + u'.'));

    const QString &folder = fuzz::scratchFolder();
    fuzz::writeFile(folder + store::TabListFileName(0), tabBytes);
    QString error;
    FUZZ_CHECK(htmlexport::writePages(folder, categories, &error));
    return 0;
}
