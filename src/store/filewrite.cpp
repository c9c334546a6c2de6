#include "store/filewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace store {

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// A dangling symbolic link does not "exist", yet it holds the name.
bool nameIsTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

namespace {} // namespace

bool readFileBytes(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, u"Cannot read \"%1\": %2"_s.arg(path, file.errorString()));
        return false;
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, u"Cannot read \"%1\": %2"_s.arg(path, file.errorString()));
        return false;
    }
    *bytes = std::move(content);
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, u"Cannot write \"%1\": %2"_s.arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        setError(error, u"Cannot write \"%1\": %2"_s.arg(path, reason));
        return false;
    }
    if (!file.commit()) {
        setError(error, u"Cannot write \"%1\": %2"_s.arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Renumbering a large notebook is thousands of these steps: each is one system call, whose
// answer tells whether there was anything to do, rather than a look first and a call after.
bool removeIfExists(const QString &path, QString *error)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return true;
    const int reason = errno; // a folder under a note's name is refused, never removed
    setError(error, u"Cannot delete \"%1\": %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(reason))));
    return false;
}

bool renameIfExists(const QString &from, const QString &to, QString *error)
{
    // Never overwrite: a taken target means a step of the caller went wrong, and going on would
    // put one note's text under another note's number.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    const int reason = errno;
    if (reason == ENOENT && !nameIsTaken(from))
        return true;
    if (reason == EEXIST) {
        setError(error, u"Cannot rename \"%1\" to \"%2\": the name is taken"_s.arg(from, to));
        return false;
    }
    setError(error, u"Cannot rename \"%1\" to \"%2\": %3"_s.arg(from, to, QString::fromLocal8Bit(std::strerror(reason))));
    return false;
}

bool copyReplacing(const QString &from, const QString &to, QString *error)
{
    if (!nameIsTaken(from))
        return true;
    QByteArray bytes;
    if (!readFileBytes(from, &bytes, error))
        return false;
    return writeFileAtomically(to, bytes, error);
}

} // namespace store
