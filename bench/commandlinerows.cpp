// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandlinerows.h"

#include "notebookgen.h"
#include "output/htmlexport.h"
#include "searchfloors.h"
#include "store/notebookfiles.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// One run of the program without a display; its exit code, -1 when it did not end normally.
int runProgram(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must not inherit a display or a platform choice from the session the benchmark
    // runs in, or the figures would differ between a desktop and a console.
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        env.remove(name);
    process.setProcessEnvironment(env);
    // Output goes to the null device, so no pipe has to be drained while the run is being timed.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(QUILLMARK_EXECUTABLE), arguments);
    // The wait is ten minutes at most. It is also false when the program could not be started, and
    // a crash is told apart by its exit status, so -1 is never mistaken for an exit code of the
    // program.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool makeBook(const QString &folder, int categories, int tabs, qsizetype noteBytes)
{
    NotebookShape shape;
    shape.categories = categories;
    shape.tabs = tabs;
    shape.noteBytes = noteBytes;
    QString error;
    return check(writeNotebook(folder, shape, &error), u"writing a notebook: "_s + error);
}

} // namespace

QList<Row> commandLineRows(int searchCategories, int searchTabs, qsizetype noteBytes, int exportCategories,
                           int exportTabs, int reps)
{
    const int notes = searchCategories * searchTabs;
    progress(u"quillmark --search over %1 notes, and --export-html"_s.arg(formatCount(notes)));
    Row search{u"`quillmark --search` an absent word, %1 × %2 notes"_s.arg(formatCount(notes), formatBytes(noteBytes)),
               {},
               u"`grep -rF`, same folder"_s,
               {},
               1.0};
    // The ripgrep row repeats the work's name because it sets the same program runs against a
    // second floor.
    Row searchRg = SearchFloors::ripgrepRow(search.work);
    Row exporting{u"`quillmark --export-html` of %1 × %2 tabs"_s.arg(exportCategories).arg(exportTabs),
                  {},
                  u"QSaveFile writes of the same pages"_s,
                  {},
                  2.0};
    QTemporaryDir dir;
    QTemporaryDir exportDir;
    QTemporaryDir floorDir;
    // From here an early return hands back rows without samples, which the result table prints
    // with dashes instead of figures.
    if (!makeBook(dir.path(), searchCategories, searchTabs, noteBytes) ||
        !makeBook(exportDir.path(), exportCategories, exportTabs, noteBytes))
        return {search, exporting};
    const SearchFloors floors(dir.path(), AbsentWord);
    if (!floors.hasGrep())
        return {search, exporting};

    // Program and floors take turns within each repetition, so a slow spell of the machine falls
    // on both sides of the ratio.
    for (int i = 0; i < reps; ++i) {
        int code = -1;
        search.measured.add(timed([&] { code = runProgram({u"--search"_s, AbsentWord, dir.path()}); }));
        // The word occurs in no note, so the expected exit code is 1, as with grep. A run that
        // never ended normally gives -1 and fails here too.
        check(code == 1, u"quillmark --search finds nothing"_s);
        floors.timeGrep(&search.floorMeasured);
        floors.timeRipgrep(&searchRg.floorMeasured);
    }
    // Copied only after the loop, when the samples are complete; the program is not run a second
    // time for ripgrep.
    searchRg.measured = search.measured;

    // The floor writes the very pages the program writes, file by file.
    store::ListFile categories;
    QString error;
    store::loadCategoryList(exportDir.path(), &categories, &error);
    QList<std::pair<QString, QByteArray>> pages;
    // Every line gets CR LF, the last one included, and the text becomes Latin-1: the lines "a"
    // and "b" give the 6 bytes a, CR, LF, b, CR, LF. The comparison at the end needs these bytes
    // to equal the program's own.
    auto page = [](const QStringList &lines) {
        QString text;
        for (const QString &line : lines)
            text += line + u"\r\n"_s;
        return text.toLatin1();
    };
    pages.append({htmlexport::FramesetPage, page(htmlexport::framesetLines())});
    pages.append({htmlexport::CategoryPage, page(htmlexport::categoryPageLines(categories.entries))});
    for (int c = 0; c < categories.entries.size(); ++c) {
        store::ListFile tabs;
        store::readListFile(exportDir.filePath(store::TabListFileName(c)), &tabs, nullptr);
        pages.append(
            {htmlexport::tabPageName(c), page(htmlexport::tabPageLines(c, categories.entries[c], tabs.entries))});
    }
    for (int i = 0; i < reps; ++i) {
        int code = -1;
        exporting.measured.add(timed([&] {
            // The notebook folder is also the target, so the pages land beside the notes. The
            // floor writes to a folder of its own and leaves the program's pages alone for the
            // comparison below.
            code = runProgram({u"--export-html"_s, exportDir.path(), exportDir.path()});
        }));
        check(code == 0, u"quillmark --export-html writes the pages"_s);
        exporting.floorMeasured.add(timed([&] {
            for (const auto &[name, bytes] : std::as_const(pages)) {
                // QSaveFile writes a temporary file and renames it on commit, so the floor pays
                // for replacing a page as well as for writing its bytes. From the second
                // repetition on, the pages already exist.
                QSaveFile file(floorDir.filePath(name));
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                    check(false, u"the floor writes its pages"_s);
            }
        }));
    }
    // Read after all timing is done. Categories count from 0, so with 3 of them this is the page
    // of category 2, which was also the last one appended to the list.
    QFile last(exportDir.filePath(htmlexport::tabPageName(exportCategories - 1)));
    check(last.open(QIODevice::ReadOnly) && last.readAll() == pages.last().second,
          u"the last tab page is the one expected"_s);
    if (floors.hasRipgrep())
        return {search, searchRg, exporting};
    return {search, exporting};
}

} // namespace bench
