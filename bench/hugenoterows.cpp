// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hugenoterows.h"

#include "benchform.h"
#include "loopgaps.h"
#include "notebookgen.h"

#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace bench {

// Measures how a real window answers while one big note loads. The notebook gets a small note
// first and the large one behind it; hugeNoteRows() then starts a window on it and, in every run,
// goes back to the small note and clicks the large one's tab. One LoopGaps clock serves both rows,
// read at the first screen and again after loading. The floors are fixed limits, not measured
// work.
int writeLargeNoteNotebook(const QString &folder, qsizetype bytes)
{
    QString error;
    NotebookShape shape;
    shape.categories = 1;
    shape.tabs = 1;
    if (!check(writeNotebook(folder, shape, &error), u"writing a notebook: "_s + error))
        return -1;
    const int tab = appendNote(folder, 0, u"Large"_s, TextSource(7).note(bytes, 24), &error);
    // Tab 0 already holds the small note, so an appended note must get a higher number.
    return check(tab > 0, u"adding the large note: "_s + error) ? tab : -1;
}

QList<Row> hugeNoteRows(qsizetype bytes, int reps)
{
    const QString size = formatBytes(bytes);
    progress(u"how the window answers while a %1 note is shown"_s.arg(size));
    Row gap{u"Longest block of the event loop while the %1 note is shown"_s.arg(size),
            {},
            u"the 100 ms the window may be held"_s,
            {},
            1.0};
    Row first{u"Click on the tab of the %1 note to its first screen painted"_s.arg(size),
              {},
              u"the 200 ms the first screen may take"_s,
              {},
              1.0};
    QTemporaryDir dir;
    const int tab = writeLargeNoteNotebook(dir.path(), bytes);
    if (tab < 0)
        return {gap, first};
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    // Events left over from the start are handled now, so they do not count in the first run.
    QCoreApplication::processEvents();
    NoteEditor *editor = f.ui().memo1;

    for (int i = 0; i < reps; ++i) {
        // Leaving the large note makes the next click a real change of tab, and its events are
        // handled before the clock starts.
        f.navigation().showWithoutSaving(0, 0);
        QCoreApplication::processEvents();
        LoopGaps gaps;
        gaps.start();
        clickTab(f, tab);
        // The first screen is painted at the first pass of the event loop that finds it there.
        while (editor->document()->isEmpty() && f.lifecycle().loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // repaint() paints at once instead of queueing, so the elapsed time includes the painting.
        editor->viewport()->repaint();
        first.measured.add(gaps.elapsed());
        // Each pass sleeps until an event comes; the 10 ms timer in `gaps` wakes it, so the end of
        // loading is noticed.
        while (f.lifecycle().loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The complete document's first paint belongs to the show.
        gap.measured.add(gaps.finish());
        // One constant per run makes the limit the median: a longest gap of 80 ms gives a ratio of
        // 0.8, within the target of 1.
        gap.floorMeasured.add(100'000'000);
        first.floorMeasured.add(200'000'000);
        // More than 1000 blocks tells the complete note from its first screen alone.
        check(f.position().currentTab == tab && !f.note().loading() && f.note().savePermission() &&
                  editor->document()->blockCount() > 1000,
              u"the large note is shown whole"_s);
    }
    return {gap, first};
}

} // namespace bench
