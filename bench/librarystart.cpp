// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "librarystart.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// One `quillmark --version` without a display; false when it did not end well.
bool startOnce(const QProcessEnvironment &extra, QByteArray *errors = nullptr)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LD_PRELOAD goes too, since an inherited one could load a library into the plain starts. The
    // caller's variables are inserted afterwards, or this would remove the preload meant for the
    // floor.
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"LD_PRELOAD"_s})
        env.remove(name);
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!errors)
        process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(QUILLMARK_EXECUTABLE), {u"--version"_s});
    // The order matters: the exit status counts only once the process has ended, and the exit code
    // only when it ended normally.
    const bool ended =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (errors)
        *errors = process.readAllStandardError();
    return ended;
}

} // namespace

QList<Row> libraryStartRows(int reps)
{
    progress(u"quillmark --version, with and without libgit2 loaded at start"_s);
    Row row{u"`quillmark --version`: a start that ends at once"_s,
            {},
            u"the same with libgit2 loaded at start (`LD_PRELOAD`)"_s,
            {},
            1.0};
    QProcessEnvironment preloaded;
    preloaded.insert(u"LD_PRELOAD"_s, QStringLiteral(QUILLMARK_LIBGIT2_SONAME));
    QProcessEnvironment traced;
    // With this value glibc's loader reports on standard error which libraries it finds and
    // initialises.
    traced.insert(u"LD_DEBUG"_s, u"libs"_s);
    QByteArray trace;
    // The first check fills the trace that the second one reads. "calling init" shows that the
    // loader did report; an empty trace would also lack libgit2 and would pass for a good one.
    if (!check(startOnce(traced, &trace), u"quillmark --version ends with 0"_s) ||
        !check(trace.contains("calling init") && !trace.contains("libgit2"),
               u"a start of the program loads no libgit2"_s))
        return {row};
    startOnce({}); // the libraries into the page cache
    // Untimed like the start before it, so the first timed run of the floor does not pay for
    // reading libgit2 from disk.
    startOnce(preloaded);
    for (int i = 0; i < reps; ++i) {
        bool ended = true;
        row.measured.add(timed([&] { ended = startOnce({}); }));
        // The start stands before `ended`, so it runs even when the plain one failed; the other
        // way round, && would skip it and time nothing.
        row.floorMeasured.add(timed([&] { ended = startOnce(preloaded) && ended; }));
        check(ended, u"every start ended with 0"_s);
    }
    return {row};
}

} // namespace bench
