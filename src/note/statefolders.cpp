// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/statefolders.h"

#include "store/notebookfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace recovery {

QString stateFolder()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG base directory rules say a relative value is to be ignored.
    if (stateHome.isEmpty() || QDir::isRelativePath(stateHome))
        stateHome = QDir::homePath() + u"/.local/state"_s;
    return store::withTrailingSlash(stateHome) + u"quillmark/"_s;
}

QString notebookFolder(const QString &workingFolder)
{
    const QFileInfo info(workingFolder);
    // canonicalFilePath() resolves symbolic links, so a notebook opened directly or through a link
    // gets the same folder. It is empty for a path that does not exist, and the absolute path is
    // hashed then.
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    // 32 hex digits are the first 16 bytes of the digest. Changing the hash, the cut or the form
    // of the path would leave existing state behind under the old name.
    return stateFolder() + QString::fromLatin1(hash.toHex().left(32)) + u'/';
}

QString renumberRecordPath(const QString &workingFolder)
{
    return notebookFolder(workingFolder) + u"renumbering"_s;
}

} // namespace recovery
