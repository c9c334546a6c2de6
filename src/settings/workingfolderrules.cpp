// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/workingfolderrules.h"

#include "settings/languagetexts.h"
#include "settings/settings.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace folders {

namespace {

// Reads errno, so the text fits a failure only while no later call has changed errno.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes one level only: the parent must exist, and a folder already at `path` counts as a failure.
// The umask narrows the 0777 mode.
bool makeFolder(const QString &path, const lang::LanguageTexts &texts, QString *error)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    store::setError(error, texts.text(lang::Message::FolderNotMade).arg(path, systemReason()));
    return false;
}

// Copies depth first into `to`, which must already exist. The first failure ends the whole copy
// and leaves what was written so far; copyFolder clears that away.
bool copyContents(const QString &from, const QString &to, const lang::LanguageTexts &texts, QString *error)
{
    // Without the Hidden filter, entries whose names start with a dot would be left out of the
    // copy.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            if (!makeFolder(target, texts, error) || !copyContents(entry.filePath(), target, texts, error))
                return false;
            continue;
        }
        QByteArray bytes;
        if (!store::readFileBytes(entry.filePath(), &bytes, error) || !store::writeFileAtomically(target, bytes, error))
            return false;
    }
    return true;
}

bool isHomeFolder(const QString &folder)
{
    // Canonical paths make a link to the home folder compare equal to it. They are empty for a
    // path that does not exist, so the empty check keeps two missing folders from matching.
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    return !home.isEmpty() && QFileInfo(folder).canonicalFilePath() == home;
}

} // namespace

// Puts `path` first and drops its older entry: {a, b, c} with b gives {b, a, c}. Entries are
// compared as plain text, so the same folder spelt with a trailing slash is a second entry.
QStringList withRecentFolder(const QStringList &list, const QString &path)
{
    QStringList result{path};
    for (const QString &entry : list) {
        if (entry != path)
            result << entry;
    }
    while (result.size() > settings::MaxRecentFolders)
        result.removeLast();
    return result;
}

// The first ampersand makes the number the menu shortcut; those in the path are doubled to show as
// themselves: 3 and "/R&D" give "&3 /R&&D".
QString recentFolderCaption(int number, const QString &path)
{
    QString shown = path;
    shown.replace(u"&"_s, u"&&"_s);
    return u'&' + QString::number(number) + u' ' + shown;
}

QString userDataFolder()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG base directory rules say a relative value is to be ignored.
    const QString base = !dataHome.isEmpty() && QDir::isAbsolutePath(dataHome) ? QDir::cleanPath(dataHome)
                                                                               : QDir::homePath() + u"/.local/share"_s;
    return base + u"/quillmark/"_s;
}

bool startsInUserDataFolder(const QString &current, const QString &storedWorkingDir)
{
    if (!isHomeFolder(current))
        return false;
    // A relative stored folder is resolved against `current`; an absolute one is taken as it is.
    if (!storedWorkingDir.isEmpty() && QFileInfo(QDir(current).filePath(storedWorkingDir)).isDir())
        return false;
    return !QFileInfo(current + SampleNotebook).isDir();
}

StartFolder startFolder(const QString &current, const QString &storedWorkingDir, const QStringList &sampleFolders,
                        const lang::LanguageTexts &texts)
{
    if (!startsInUserDataFolder(current, storedWorkingDir))
        return {current, {}};

    const QString data = userDataFolder();
    // isEmpty skips hidden entries by default, so a dot-named scratch folder left by an
    // interrupted copy does not stop the next start from trying the sample again.
    const QDir dataDir(data);
    // Once the folder holds anything it is the user's: the sample is copied into it only once.
    if (dataDir.exists() && !dataDir.isEmpty())
        return {data, {}};
    if (!QDir().mkpath(data)) {
        // Making the last level once more tells why the system refused.
        QString error;
        makeFolder(data, texts, &error);
        return {current, error};
    }
    for (const QString &sample : sampleFolders) {
        if (!QFileInfo(sample).isDir())
            continue;
        QString error;
        // Only the first sample folder that exists is tried. If its copy fails, the data folder is
        // still used and the message goes with it.
        if (!copyFolder(sample, data + SampleNotebook, texts, &error))
            return {data, texts.text(lang::Message::SampleNotCopied).arg(data, error)};
        break;
    }
    return {data, {}};
}

// Fills a hidden folder beside the target and renames it at the end, so `to` never appears half
// copied.
bool copyFolder(const QString &from, const QString &to, const lang::LanguageTexts &texts, QString *error)
{
    const QFileInfo target(to);
    const QString scratch = QDir(target.absolutePath()).filePath(u'.' + target.fileName() + u".partial"_s);
    // What an interrupted copy left is cleaned up before the scratch name is used again.
    if (QFileInfo::exists(scratch))
        QDir(scratch).removeRecursively();
    if (!makeFolder(scratch, texts, error))
        return false;
    if (!copyContents(from, scratch, texts, error)) {
        QDir(scratch).removeRecursively();
        return false;
    }
    // Renaming onto a folder that holds anything fails, so existing contents are not replaced.
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(to).constData()) != 0) {
        // The message is built before the clean-up, whose own system calls could change errno.
        store::setError(error, texts.text(lang::Message::FolderNotMade).arg(to, systemReason()));
        QDir(scratch).removeRecursively();
        return false;
    }
    return true;
}

} // namespace folders
