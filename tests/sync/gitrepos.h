// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The sync repositories of the transport tests and the remotes they talk to, made and read with
// git's own command line, so that what the transports did is checked by another implementation.

#include "support/testservers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <algorithm>

namespace repos {

using namespace Qt::StringLiterals;
using testservers::run;

inline const QString Branch = u"main"_s;
inline const QString User = u"alice"_s;
inline const QString Token = u"tok-3f9a1c77e2"_s;

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// git's own command line, for making and reading the repositories on both sides.
inline QByteArray git(const QString &gitDir, const QStringList &arguments, const QString &workTree = {})
{
    QStringList all{u"--git-dir="_s + gitDir};
    if (!workTree.isEmpty())
        all << u"--work-tree="_s + workTree;
    QString why;
    const std::optional<QByteArray> out = run(u"git"_s, all + arguments, &why);
    if (!out)
        qWarning().noquote() << why;
    return out.value_or(QByteArray()).trimmed();
}

// The commit `ref` names, or nothing when there is no such ref.
inline QByteArray tipOf(const QString &gitDir, const QString &ref)
{
    QString why;
    return run(u"git"_s, {u"--git-dir="_s + gitDir, u"rev-parse"_s, u"--verify"_s, u"--quiet"_s, ref}, &why)
        .value_or(QByteArray())
        .trimmed();
}

// A commit of `files` on `branch` of the bare repository, on top of what the branch holds (or of
// `parent` when given).
inline QByteArray commit(const QString &gitDir, const QMap<QString, QByteArray> &files, const QString &message,
                         const QByteArray &parent = {})
{
    const QString work = gitDir + u".work"_s;
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(work + u'/' + it.key(), it.value());
    const QString index = gitDir + u"/scratch-index"_s;
    QFile::remove(index);
    QString why;
    const QStringList env{u"GIT_INDEX_FILE="_s + index};
    run(u"git"_s, {u"--git-dir="_s + gitDir, u"--work-tree="_s + work, u"add"_s, u"-A"_s}, &why, env);
    const std::optional<QByteArray> tree = run(u"git"_s, {u"--git-dir="_s + gitDir, u"write-tree"_s}, &why, env);
    QStringList arguments{u"commit-tree"_s, QString::fromLatin1(tree.value_or(QByteArray()).trimmed()), u"-m"_s,
                          message};
    const QByteArray base = parent.isEmpty() ? tipOf(gitDir, u"refs/heads/"_s + Branch) : parent;
    if (!base.isEmpty())
        arguments << u"-p"_s << QString::fromLatin1(base);
    const QByteArray id = git(gitDir, arguments);
    git(gitDir, {u"update-ref"_s, u"refs/heads/"_s + Branch, QString::fromLatin1(id)});
    QDir(work).removeRecursively();
    return id;
}

// Every object reachable from `tip`, with its type and size: what two repositories must agree on.
inline QByteArray objectsOf(const QString &gitDir, const QByteArray &tip)
{
    const QByteArray list = git(gitDir, {u"rev-list"_s, u"--objects"_s, QString::fromLatin1(tip)});
    QList<QByteArray> ids;
    for (const QByteArray &line : list.split('\n'))
        ids << line.left(40);
    std::sort(ids.begin(), ids.end());
    QByteArray described;
    for (const QByteArray &id : ids)
        described += git(gitDir, {u"cat-file"_s, u"-t"_s, QString::fromLatin1(id)}) + ' ' + id + '\n';
    return described;
}

inline QString fingerprintBySshKeygen(const QString &publicKey)
{
    QString why;
    const QByteArray out = run(u"ssh-keygen"_s, {u"-lf"_s, publicKey}, &why).value_or(QByteArray());
    return QString::fromLatin1(out.split(' ').value(1));
}

// Ready for git's command line: no setting of the user's, a fixed author.
inline void setUpGitEnvironment()
{
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("GIT_AUTHOR_NAME", "Test");
    qputenv("GIT_AUTHOR_EMAIL", "test@example.org");
    qputenv("GIT_COMMITTER_NAME", "Test");
    qputenv("GIT_COMMITTER_EMAIL", "test@example.org");
}

// A new bare repository at `path`.
inline QString initBare(const QString &path)
{
    QString why;
    if (!run(u"git"_s, {u"init"_s, u"-q"_s, u"--bare"_s, path}, &why))
        qWarning().noquote() << why;
    return path;
}

} // namespace repos
