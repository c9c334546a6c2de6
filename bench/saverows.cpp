// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "saverows.h"

#include "benchform.h"
#include "hugenoterows.h"
#include "loopgaps.h"
#include "notebookgen.h"

#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "store/notebookfiles.h"
#include "widgets/actions.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace bench {

// Opens a generated notebook with one large note in a main window, then runs edit-and-save rounds
// on it. The rounds share one window and one file, so the text grows by a byte each time. Failed
// prompts and error messages are gathered over all rounds and checked once at the end. If the
// notebook can't be written, the row comes back without samples.
QList<Row> saveBlockRows(qsizetype bytes, int reps)
{
    const QString size = formatBytes(bytes);
    progress(u"how the window answers while a %1 note is saved"_s.arg(size));
    Row gap{u"Longest block of the event loop while the %1 note is saved"_s.arg(size),
            {},
            u"the 100 ms the window may be held"_s,
            {},
            1.0};
    QTemporaryDir dir;
    const int tab = writeLargeNoteNotebook(dir.path(), bytes);
    if (tab < 0)
        return {gap};
    const QString path = store::withTrailingSlash(dir.path()) + store::NoteFileName(0, tab);
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    QCoreApplication::processEvents();
    f.navigation().goToTab(tab);
    // Loading goes on through the event loop, so the edits must wait until it is done.
    while (f.lifecycle().loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    NoteEditor *editor = f.ui().memo1;

    for (int i = 0; i < reps; ++i) {
        QTextCursor cursor(editor->document());
        cursor.insertText(u"x"_s);
        // The wait below ends when this flag clears; were it never set, the wait would end at once
        // and time no save.
        if (!check(f.note().modified(), u"an edit marks the large note modified"_s))
            break;
        // Work queued by the edit runs here, before the gaps are watched, so that it isn't counted
        // against the save.
        QCoreApplication::processEvents();
        LoopGaps gaps;
        gaps.start();
        f.actions().save->trigger();
        // Saved once every byte is on the disk.
        while (f.note().modified())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        gap.measured.add(gaps.finish());
        gap.floorMeasured.add(100'000'000);
        // Each round adds one single-byte letter: after the third (i = 2) the file must hold bytes
        // + 3.
        check(QFileInfo(path).size() == bytes + i + 1, u"the saved note holds the edit"_s);
    }
    QStringList problems = bf.prompts.failures();
    for (const ScriptedPrompts::Asked &asked : bf.prompts.askedOfKind(u"error"_s))
        problems << u"error: "_s + asked.text;
    check(problems.isEmpty(), u"the save of the large note: "_s + problems.join(u"; "_s));
    return {gap};
}

} // namespace bench
