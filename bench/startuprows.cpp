// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startuprows.h"

#include "benchform.h"
#include "notebookgen.h"

#include "store/notebookfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// A process of its own folders: settings, state and runtime folder are fresh, the settings name
// the notebook, and the program ends itself after its first paint.
class Launcher
{
public:
    explicit Launcher(const QString &notebook)
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_env.insert(u"QT_LOGGING_RULES"_s, u"qt.qpa.*=false"_s);
        m_env.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
        m_env.insert(u"XDG_STATE_HOME"_s, m_state.path());
        m_env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_env.insert(u"QUILLMARK_QUIT_AFTER_PAINT"_s, u"1"_s);
        settings::Settings s = benchSettings();
        if (!notebook.isEmpty())
            s.WorkingDir = QDir(notebook).absolutePath() + u'/';
        QString error;
        check(settings::writeSettingsFile(m_config.filePath(u"Orvane.ini"_s), s, &error),
              u"writing the settings file: "_s + error);
    }

    // One run of `program`; its standard error, or a null array when it failed.
    QByteArray run(const QString &program, const QStringList &arguments = {})
    {
        // Each start finds its notebook unlocked, as after a window closed: the runs end at
        // once, without the orderly end that gives the lock up.
        QDir locks(m_runtime.filePath(u"quillmark"_s));
        for (const QString &name : locks.entryList({u"*.lock"_s}, QDir::Files))
            locks.remove(name);
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setWorkingDirectory(m_start.path());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return {};
        QByteArray err = process.readAllStandardError();
        return err.isNull() ? QByteArray("") : err;
    }

private:
    QTemporaryDir m_config, m_state, m_runtime, m_start;
    QProcessEnvironment m_env;
};

} // namespace

QList<Row> processStartRows(const QList<std::pair<int, int>> &shapes, qsizetype noteBytes, int reps)
{
    QList<Row> rows;
    const QString program = QStringLiteral(QUILLMARK_EXECUTABLE);
    const QString bare = QStringLiteral(BARE_EDITOR_EXECUTABLE);
    for (qsizetype s = 0; s < shapes.size(); ++s) {
        const auto [categories, tabs] = shapes[s];
        const int notes = categories * tabs;
        // The first notebook is also timed against a bare window of the same parts.
        const bool withParts = s == 0;
        progress(u"the program started on %1 notes against a bare Qt window"_s.arg(formatCount(notes)));
        const QString work = u"Process start-up to the first note painted, %1 notes (%2 × %3)"_s.arg(formatCount(notes))
                                 .arg(categories)
                                 .arg(tabs);
        Row row{work, {}, u"bare Qt window with an empty QPlainTextEdit"_s, {}, 1.3};
        Row parts{work, {}, u"bare Qt window of the same parts: menus, tool bars, tabs, the note's text"_s, {}, 1.3};
        QTemporaryDir dir;
        NotebookShape shape;
        shape.categories = categories;
        shape.tabs = tabs;
        shape.noteBytes = noteBytes;
        shape.positions = true;
        QString error;
        if (!check(writeNotebook(dir.path(), shape, &error), u"writing a notebook: "_s + error)) {
            rows << row;
            continue;
        }
        QStringList partsArguments{u"--parts"_s, QDir(dir.path()).filePath(store::NoteFileName(0, 0))};
        for (int t = 0; t < tabs && t < 20; ++t) // the names the tab row shows
            partsArguments << u"Note %1"_s.arg(t + 1);
        Launcher quillmark(dir.path());
        Launcher floor({});
        // The first start of each pays for the page cache.
        quillmark.run(program);
        floor.run(bare);
        if (withParts)
            floor.run(bare, partsArguments);
        for (int i = 0; i < reps; ++i) {
            QByteArray err;
            const auto started = timed([&] { err = quillmark.run(program); });
            row.measured.add(started);
            check(!err.isNull() && err.contains("shown: Note 1"), u"the program shows its first note and ends"_s);
            QByteArray floorErr;
            row.floorMeasured.add(timed([&] { floorErr = floor.run(bare); }));
            check(!floorErr.isNull(), u"the bare program paints and ends"_s);
            if (withParts) {
                parts.measured.add(started);
                parts.floorMeasured.add(timed([&] { floorErr = floor.run(bare, partsArguments); }));
                check(!floorErr.isNull(), u"the bare program of the same parts paints and ends"_s);
            }
        }
        rows << row;
        if (withParts)
            rows << parts;
    }
    return rows;
}

} // namespace bench
