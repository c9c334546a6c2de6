// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "syncrows.h"

#include "notebookgen.h"
#include "store/notebookfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

struct Ran
{
    int code = -1; // -1: did not start or did not end normally
    QByteArray out;
};

Ran runIn(const QProcessEnvironment &env, const QString &program, const QStringList &arguments,
          const QString &folder = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    Ran ran;
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.code = process.exitCode();
    ran.out = process.readAllStandardOutput();
    return ran;
}

// The git command line with no configuration of the user's or the system's, and a fixed author.
class Git
{
public:
    explicit Git(const QString &home)
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(u"HOME"_s, home);
        m_env.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
        m_env.insert(u"GIT_CONFIG_GLOBAL"_s, u"/dev/null"_s);
        for (const QString &who : {u"AUTHOR"_s, u"COMMITTER"_s}) {
            m_env.insert(u"GIT_%1_NAME"_s.arg(who), u"Bench"_s);
            m_env.insert(u"GIT_%1_EMAIL"_s.arg(who), u"bench@localhost"_s);
        }
    }

    bool operator()(const QString &folder, const QStringList &arguments, QByteArray *out = nullptr) const
    {
        const Ran ran = runIn(m_env, u"git"_s, arguments, folder);
        if (out)
            *out = ran.out;
        return check(ran.code == 0, u"git %1 in %2"_s.arg(arguments.join(u' '), folder));
    }

    // What the remote's branch holds; empty when it has none.
    QByteArray head(const QString &bare) const
    {
        return runIn(m_env, u"git"_s,
                     {u"--git-dir"_s, bare, u"rev-parse"_s, u"-q"_s, u"--verify"_s, u"refs/heads/notebook"_s})
            .out.trimmed();
    }

    QByteArray fileOnBranch(const QString &bare, const QString &path) const
    {
        return runIn(m_env, u"git"_s,
                     {u"--git-dir"_s, bare, u"cat-file"_s, u"blob"_s, u"refs/heads/notebook:"_s + path})
            .out;
    }

    // The three commands that record and send a work tree's changes.
    void commitAndPush(const QString &tree) const
    {
        (*this)(tree, {u"add"_s, u"-A"_s}) && (*this)(tree, {u"commit"_s, u"-q"_s, u"-m"_s, u"Notebook"_s}) &&
            (*this)(tree, {u"push"_s, u"-q"_s, u"origin"_s, u"HEAD:refs/heads/notebook"_s});
    }

private:
    QProcessEnvironment m_env;
};

// The program on one machine: its own data, state, settings and runtime folders, no display.
class Machine
{
public:
    explicit Machine(const QString &home)
        : m_home(home)
    {
        m_env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
            m_env.remove(name);
        m_env.insert(u"HOME"_s, home);
        for (const auto &[name, folder] : {std::pair{u"XDG_DATA_HOME"_s, u"data"_s},
                                           {u"XDG_STATE_HOME"_s, u"state"_s},
                                           {u"XDG_CONFIG_HOME"_s, u"config"_s},
                                           {u"XDG_RUNTIME_DIR"_s, u"run"_s}}) {
            QDir().mkpath(home + u'/' + folder);
            m_env.insert(name, home + u'/' + folder);
        }
        QFile::setPermissions(home + u"/run"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    Ran sync(const QStringList &arguments) const
    {
        return runIn(m_env, QStringLiteral(QUILLMARK_EXECUTABLE), QStringList{u"--sync"_s} + arguments, m_home);
    }

private:
    QString m_home;
    QProcessEnvironment m_env;
};

// The files of `from` but its .git, copied into `to`.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        if (relative.startsWith(u".git/"_s))
            continue;
        const QString target = to + u'/' + relative;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// Run `n` of an edit: one letter of the note made another, so that every edit changes it.
void edit(QByteArray &note, int n)
{
    qsizetype at = (qsizetype(n) * 7919) % note.size();
    while (!QChar::isLetter(uchar(note[at])))
        at = (at + 1) % note.size();
    note[at] = note[at] == 'q' ? 'z' : 'q';
}

} // namespace

QList<Row> syncRows(int categories, int tabs, qsizetype noteBytes, int reps)
{
    const int notes = categories * tabs;
    progress(u"quillmark --sync of %1 notes against the git command line"_s.arg(formatCount(notes)));
    Row upload{u"`quillmark --sync`: first upload of %1 notes of %2 to an empty remote"_s.arg(formatCount(notes),
                                                                                              formatBytes(noteBytes)),
               {},
               u"`git add -A`, `git commit`, `git push` of the same files to an empty bare repository"_s,
               {},
               2.0};
    Row inStep{u"`quillmark --sync` of %1 notes already in step"_s.arg(formatCount(notes)),
               {},
               u"`git status` and `git fetch` in a clone of the same remote"_s,
               {},
               2.0};
    Row oneEdit{u"`quillmark --sync` after an edit of one note of %1"_s.arg(formatCount(notes)),
                {},
                u"`git add -A`, `git commit`, `git push` of the one changed file"_s,
                {},
                2.0};
    const QList<Row> none{upload, inStep, oneEdit};

    QTemporaryDir dir;
    const QString root = dir.path();
    const QString book = root + u"/book"_s;
    NotebookShape shape;
    shape.categories = categories;
    shape.tabs = tabs;
    shape.noteBytes = noteBytes;
    QString error;
    if (!check(writeNotebook(book, shape, &error), u"writing a notebook: "_s + error))
        return none;
    const Git git(root);

    // Each first upload is a new machine's: no history store, no sync repository, an empty remote.
    // One before the runs gives the floor its files: the synced form, checked out by git.
    QString remote;
    QString machineHome;
    auto uploadOnce = [&](int n, Samples *into) {
        remote = root + u"/remote%1.git"_s.arg(n);
        machineHome = root + u"/machine%1"_s.arg(n);
        git(root, {u"init"_s, u"-q"_s, u"--bare"_s, remote});
        const Machine machine(machineHome);
        Ran ran;
        const qint64 ns = timed([&] { ran = machine.sync({u"--remote"_s, remote, book}); });
        if (into)
            into->add(ns);
        check(ran.code == 0, u"quillmark --sync uploads the notebook"_s);
        check(!git.head(remote).isEmpty(), u"the remote has the notebook after the upload"_s);
    };
    uploadOnce(0, nullptr);
    const QString synced = root + u"/synced"_s;
    if (!git(root, {u"clone"_s, u"-q"_s, u"-b"_s, u"notebook"_s, remote, synced}))
        return none;
    const qsizetype files = QDir(synced + u"/notes"_s).entryList(QDir::Files).size();
    if (!check(files == notes, u"the remote holds every note: %1 of %2"_s.arg(files).arg(notes)))
        return none;

    QString floorTree;
    QString floorRemote;
    for (int i = 0; i < reps; ++i) {
        uploadOnce(i + 1, &upload.measured);
        floorRemote = root + u"/floor%1.git"_s.arg(i);
        floorTree = root + u"/floor%1"_s.arg(i);
        git(root, {u"init"_s, u"-q"_s, u"--bare"_s, floorRemote});
        git(root, {u"init"_s, u"-q"_s, u"-b"_s, u"notebook"_s, floorTree});
        git(floorTree, {u"remote"_s, u"add"_s, u"origin"_s, floorRemote});
        check(copyTree(synced, floorTree), u"copying the synced files for the floor"_s);
        upload.floorMeasured.add(timed([&] { git.commitAndPush(floorTree); }));
        check(!git.head(floorRemote).isEmpty(), u"git pushed the notebook"_s);
    }

    // In step: the last upload's machine against a clone of its remote. Each side runs once
    // before the runs, as a machine in use has its caches and git's index is refreshed.
    const Machine machine(machineHome);
    const QString clone = root + u"/clone"_s;
    git(root, {u"clone"_s, u"-q"_s, u"-b"_s, u"notebook"_s, remote, clone});
    const QByteArray head = git.head(remote);
    for (int i = -1; i < reps; ++i) {
        Ran ran;
        const qint64 ns = timed([&] { ran = machine.sync({book}); });
        check(ran.code == 0 && ran.out.isEmpty(),
              u"quillmark --sync finds the notebook in step: "_s + QString::fromLocal8Bit(ran.out.left(200)));
        const qint64 floorNs = timed([&] {
            git(clone, {u"status"_s, u"--porcelain"_s}) && git(clone, {u"fetch"_s, u"-q"_s});
        });
        if (i >= 0) {
            inStep.measured.add(ns);
            inStep.floorMeasured.add(floorNs);
        }
    }
    check(git.head(remote) == head, u"a sync in step sends nothing"_s);

    // One note edited and synced; git's floor edits the same note's file in its own tree and
    // remote, left by the last upload floor.
    const QString notePath = book + u'/' + store::NoteFileName(categories / 2, tabs / 2);
    QByteArray note = readAll(notePath);
    // Every machine gives its notes ids of its own: the note's file has one name in the clone of
    // the program's remote and another in the floor's tree.
    auto fileOf = [&](const QString &tree) -> QString {
        for (const QString &name : QDir(tree + u"/notes"_s).entryList(QDir::Files))
            if (readAll(tree + u"/notes/"_s + name) == note)
                return u"notes/"_s + name;
        return QString();
    };
    const QString noteFile = fileOf(clone);
    const QString floorFile = fileOf(floorTree);
    if (!check(!noteFile.isEmpty() && !floorFile.isEmpty(), u"the edited note's file is in the synced form"_s))
        return {upload, inStep, oneEdit};
    for (int i = 0; i < reps; ++i) {
        edit(note, i);
        check(writeAll(notePath, note), u"editing the note"_s);
        Ran ran;
        oneEdit.measured.add(timed([&] { ran = machine.sync({book}); }));
        check(ran.code == 0, u"quillmark --sync sends the edit"_s);
        check(git.fileOnBranch(remote, noteFile) == note, u"the remote holds the edited note"_s);
        check(writeAll(floorTree + u'/' + floorFile, note), u"editing the floor's file"_s);
        oneEdit.floorMeasured.add(timed([&] { git.commitAndPush(floorTree); }));
        check(git.fileOnBranch(floorRemote, floorFile) == note, u"git pushed the edited file"_s);
    }
    return {upload, inStep, oneEdit};
}

} // namespace bench
