#include "store/filewrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace store {

// A dangling symbolic link does not "exist", yet it holds the name.
bool nameIsTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

namespace {
// Opens first and asks whether the file is there only when that fails.
bool readWhole(const QString &path, QByteArray *bytes, bool *exists, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *exists = QFileInfo::exists(path);
        setError(error, u"Cannot read \"%1\": %2"_s.arg(path, file.errorString()));
        return false;
    }
    *exists = true;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, u"Cannot read \"%1\": %2"_s.arg(path, file.errorString()));
        return false;
    }
    *bytes = std::move(content);
    return true;
}
} // namespace

bool readFileBytes(const QString &path, QByteArray *bytes, QString *error)
{
    bool exists = false;
    return readWhole(path, bytes, &exists, error);
}

bool readFileIfPresent(const QString &path, QByteArray *bytes, bool *exists, QString *error)
{
    QString message;
    if (readWhole(path, bytes, exists, &message))
        return true;
    if (!*exists)
        return true;
    setError(error, message);
    return false;
}

namespace {

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString writeError(const QString &path, int code)
{
    return u"Unable to write to %1: %2"_s.arg(QFileInfo(path).absoluteFilePath(), systemReason(code));
}

// Writes every byte; false with errno set when the system takes fewer than all of them.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(qMin<qsizetype>(size, qsizetype(1) << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The file a write lands in: a symbolic link is followed, so the file it names is replaced and
// the link stays a link.
QString writtenPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

namespace {
// Syncs a folder so that the renames in it reach the disk; `named` is what a failure names.
bool syncFolderOf(const QByteArray &folder, const QString &named, QString *error, bool all)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // With `all`, every file written into the folder since (their bytes and their renames)
        // goes to the disk first.
        const bool synced =
            (!all || ::syncfs(dirFd) == 0) && (::fsync(dirFd) == 0 || errno == EINVAL || errno == ENOTSUP);
        const int reason = errno;
        ::close(dirFd);
        if (!synced) {
            setError(error, writeError(named, reason));
            return false;
        }
    }
    return true;
}
} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error, FolderSync folderSync)
{
    // Written by hand, not through QSaveFile: its buffered write and commit report success on a
    // full disk and leave an empty note behind. Here every byte is checked and synced before the
    // rename, and the folder after it, so a reported save survives a power cut.
    const QString target = writtenPath(path);
    const QByteArray finalName = QFile::encodeName(target);
    const qsizetype slash = finalName.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : finalName.left(slash);
    // The temporary name must fit a file name of 255 bytes whatever the note is called.
    QByteArray temporary = folder + "/." + finalName.mid(slash + 1).left(200) + ".XXXXXX";

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, writeError(path, errno));
        return false;
    }
    struct stat old
    {
    };
    const bool replacing = ::stat(finalName.constData(), &old) == 0;
    // The new file keeps the old one's permissions and owner, and a new note gets the usual
    // permissions; neither is a reason to refuse the write.
    [[maybe_unused]] const int modeSet = ::fchmod(fd, replacing ? (old.st_mode & 07777) : creationMode());
    if (replacing && ::geteuid() == 0) {
        [[maybe_unused]] const int ownerSet = ::fchown(fd, old.st_uid, old.st_gid);
    }

    int failure = 0;
    if (!writeAll(fd, bytes.constData(), bytes.size()) || (folderSync == FolderSync::Now && ::fdatasync(fd) != 0))
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), finalName.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        setError(error, writeError(path, failure));
        return false;
    }

    // The rename itself reaches the disk only with its folder.
    if (folderSync == FolderSync::Later)
        return true;
    return syncFolderOf(folder, path, error, false);
}

bool syncFolder(const QString &folder, QString *error)
{
    return syncFolderOf(QFile::encodeName(folder), folder, error, true);
}

// Renumbering a large notebook is thousands of these steps: each is one system call, whose
// answer tells whether there was anything to do, rather than a look first and a call after.
bool removeIfExists(const QString &path, QString *error)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return true;
    const int reason = errno; // a folder under a note's name is refused, never removed
    setError(error, u"Cannot delete \"%1\": %2"_s.arg(path, systemReason(reason)));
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
    setError(error, u"Cannot rename \"%1\" to \"%2\": %3"_s.arg(from, to, systemReason(reason)));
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
