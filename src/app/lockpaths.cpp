// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/lockpaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace locks {

namespace {

// Makes `path` a folder only this user can enter; false when it exists as anything else: a link,
// someone else's folder, or one that others could enter or write to (and so may have filled).
bool makePrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0;
}

// A folder of the XDG base directory rules: the variable when it holds an absolute path, else
// `fallback` in the home folder.
QString baseFolder(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::cleanPath(!value.isEmpty() && QDir::isAbsolutePath(value) ? value
                                                                           : QDir::homePath() + u'/' + fallback);
}

// The locks' folder `quillmark/locks` in `base`, made with the folders above it.
QString lockFolderIn(const QString &base)
{
    const QString folder = base + u"/quillmark/locks"_s;
    return QDir().mkpath(base + u"/quillmark"_s) && makePrivateFolder(folder) ? folder + u'/' : QString();
}

} // namespace

QString keyOf(const QString &folder)
{
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(folder).absolutePath());
    return canonical;
}

namespace {

QString hashOf(const QString &canonical)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

QString lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = QDir::cleanPath(runtime) + u"/quillmark"_s;
        if (makePrivateFolder(folder))
            return folder + u'/';
    }
    // No runtime folder: one of our own in the temporary folder, which other users can write to.
    const QString folder = QDir::tempPath() + u"/quillmark-"_s + QString::number(::geteuid());
    if (makePrivateFolder(folder))
        return folder + u'/';
    // Someone else got there first: a folder in our own home, which no one else can take.
    for (const QString &base :
         {baseFolder("XDG_STATE_HOME", u".local/state"_s), baseFolder("XDG_CACHE_HOME", u".cache"_s)}) {
        const QString inHome = lockFolderIn(base);
        if (!inHome.isEmpty())
            return inHome;
    }
    return QString();
}

QString lockFilePath(const QString &folder)
{
    const QString locks = lockFolder();
    return locks.isEmpty() ? QString() : locks + hashOf(keyOf(folder)) + u".lock"_s;
}

QString serverPath(const QString &folder)
{
    const QString locks = lockFolder();
    return locks.isEmpty() ? QString() : locks + hashOf(keyOf(folder)) + u".socket"_s;
}

} // namespace locks
