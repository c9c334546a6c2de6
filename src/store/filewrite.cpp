// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/filewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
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

namespace {

std::atomic<WriteStepHook> stepHook = nullptr;
std::atomic<bool> unnamedAllowed = true;

void reached(WriteStep step, const QByteArray &finalName, const QByteArray &temporary)
{
    if (const WriteStepHook hook = stepHook.load())
        hook(step, finalName, temporary);
}

// An unnamed file is named through its /proc link; without /proc it could not be named at all.
bool canNameUnnamed()
{
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    return procFds && unnamedAllowed.load();
}

// Locks a named temporary file for the life of its writer. False when another holds it: a
// clean-up that took it for a dead writer's, and removes it.
bool lockAsWriter(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // A file system without locks: the clean-up cannot lock the file either, and leaves it alone.
    return errno != EWOULDBLOCK;
}

} // namespace

void setWriteStepHook(WriteStepHook hook)
{
    stepHook = hook;
}

void setUnnamedTemporaries(bool allowed)
{
    unnamedAllowed = allowed;
}

AtomicFileWriter::AtomicFileWriter(const QString &path)
    : m_path(path)
{
    // Written by hand, not through QSaveFile: its buffered write and commit report success on a
    // full disk and leave an empty note behind. Here every byte is checked and synced before the
    // rename, and the folder after it, so a reported save survives a power cut.
    m_finalName = QFile::encodeName(writtenPath(path));
    const qsizetype slash = m_finalName.lastIndexOf('/');
    m_folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : m_finalName.left(slash);
    // The temporary name must fit a file name of 255 bytes whatever the note is called.
    m_temporary = m_folder + "/." + m_finalName.mid(slash + 1).left(200) + ".quillmark-XXXXXX";
}

AtomicFileWriter::~AtomicFileWriter()
{
    abandon();
}

void AtomicFileWriter::abandon()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no clean-up can mistake it for a dead writer's meanwhile.
    if (!m_unnamed)
        ::unlink(m_temporary.constData());
    ::close(m_fd);
    m_fd = -1;
}

bool AtomicFileWriter::openNamed(QString *error)
{
    const QByteArray pattern = m_temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = pattern;
        m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
        if (m_fd < 0) {
            setError(error, writeError(m_path, errno));
            return false;
        }
        // Between its creation and the lock, another start's clean-up may have taken the new file
        // for a dead writer's: it is then that one's to remove, and another name is taken.
        struct stat st
        {
        };
        if (lockAsWriter(m_fd) && ::fstat(m_fd, &st) == 0 && st.st_nlink > 0)
            return true;
        ::close(m_fd);
        m_fd = -1;
    }
    setError(error, writeError(m_path, EEXIST));
    return false;
}

bool AtomicFileWriter::nameUnnamed()
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const QByteArray pattern = m_temporary;
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = pattern;
        for (qsizetype i = m_temporary.size() - 6; i < m_temporary.size(); ++i)
            m_temporary[i] = Letters[QRandomGenerator::system()->bounded(int(sizeof(Letters) - 1))];
        if (::linkat(AT_FDCWD, link.constData(), AT_FDCWD, m_temporary.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_unnamed = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

void AtomicFileWriter::giveOwner()
{
    m_giveOwner = false;
    [[maybe_unused]] const int ownerSet = ::fchown(m_fd, m_owner, m_group);
}

bool AtomicFileWriter::open(QString *error)
{
    // Unnamed, a file killed with its writer takes its blocks with it. Locked before it gets its
    // name for the rename, so that a clean-up never takes it for a dead writer's.
    if (canNameUnnamed())
        m_fd = ::open(m_folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd >= 0) {
        m_unnamed = true;
        ::flock(m_fd, LOCK_EX);
    } else if (!openNamed(error)) {
        return false;
    }
    struct stat old
    {
    };
    const bool replacing = ::stat(m_finalName.constData(), &old) == 0;
    // The new file keeps the old one's permissions and owner, and a new note gets the usual
    // permissions; neither is a reason to refuse the write.
    [[maybe_unused]] const int modeSet = ::fchmod(m_fd, replacing ? (old.st_mode & 07777) : creationMode());
    // An unnamed file is given away only once it has its name: naming another user's file takes
    // the right to override file permissions, which root may lack.
    m_giveOwner = replacing && ::geteuid() == 0;
    m_owner = old.st_uid;
    m_group = old.st_gid;
    if (m_giveOwner && !m_unnamed)
        giveOwner();
    // A large file written again is about as long as before: its blocks are reserved at once,
    // so the file system does not allocate them piece by piece while the bytes come (a tenth
    // off the save of a 20 MB note). Where it cannot, the write goes on without.
    if (replacing && old.st_size >= ReserveFrom)
        m_reserved = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, old.st_size) == 0;
    reached(WriteStep::Opened, m_finalName, m_unnamed ? QByteArray() : m_temporary);
    return true;
}

bool AtomicFileWriter::append(const char *data, qsizetype size)
{
    if (m_fd < 0 || m_failure != 0)
        return false;
    if (!writeAll(m_fd, data, size)) {
        m_failure = errno;
        return false;
    }
    // A large file's disk starts on these bytes now rather than at the sync, which then waits for
    // less (a third less for 20 MB). Only a head start: the sync in commit() is what counts.
    if (size >= WritebackFrom) {
        [[maybe_unused]] const int started = ::sync_file_range(m_fd, m_written, size, SYNC_FILE_RANGE_WRITE);
    }
    m_written += size;
    return true;
}

int AtomicFileWriter::holdReplaced()
{
    // Opened before the rename: the old file's last name goes, but its storage is freed only when
    // this is closed, which the caller can do away from the window.
    return ::open(m_finalName.constData(), O_RDONLY | O_CLOEXEC);
}

bool AtomicFileWriter::restart()
{
    if (m_fd < 0 || m_failure != 0)
        return false;
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) {
        m_failure = errno;
        return false;
    }
    m_written = 0;
    return true;
}

bool AtomicFileWriter::commit(QString *error, FolderSync folderSync)
{
    if (m_fd < 0) {
        setError(error, writeError(m_path, m_failure != 0 ? m_failure : EBADF));
        return false;
    }
    int failure = m_failure;
    if (failure == 0)
        reached(WriteStep::Written, m_finalName, m_unnamed ? QByteArray() : m_temporary);
    // The reserved blocks past the end go back: the file holds its bytes and no more.
    if (failure == 0 && m_reserved && ::ftruncate(m_fd, m_written) != 0)
        failure = errno;
    if (failure == 0 && folderSync == FolderSync::Now && ::fdatasync(m_fd) != 0)
        failure = errno;
    if (failure == 0 && m_unnamed && !nameUnnamed())
        failure = errno;
    if (failure == 0 && m_giveOwner)
        giveOwner();
    if (failure == 0)
        reached(WriteStep::Named, m_finalName, m_temporary);
    bool replaced = false;
    if (failure == 0) {
        replaced = ::rename(m_temporary.constData(), m_finalName.constData()) == 0;
        if (!replaced)
            failure = errno;
    }
    if (failure != 0 && !m_unnamed)
        ::unlink(m_temporary.constData());
    if (replaced)
        reached(WriteStep::Replaced, m_finalName, m_temporary);
    // Closed only now: the lock keeps a named file from a clean-up until it is in place.
    if (::close(m_fd) != 0 && failure == 0)
        failure = errno;
    m_fd = -1;
    if (failure != 0) {
        setError(error, writeError(m_path, failure));
        return false;
    }
    // The rename itself reaches the disk only with its folder.
    if (folderSync == FolderSync::Later)
        return true;
    return syncFolderOf(m_folder, m_path, error, false);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error, FolderSync folderSync)
{
    AtomicFileWriter writer(path);
    if (!writer.open(error))
        return false;
    writer.append(bytes.constData(), bytes.size());
    return writer.commit(error, folderSync);
}

bool syncFolder(const QString &folder, QString *error)
{
    return syncFolderOf(QFile::encodeName(folder), folder, error, true);
}

bool syncFolderEntries(const QString &folder, QString *error)
{
    return syncFolderOf(QFile::encodeName(folder), folder, error, false);
}

namespace {
enum class LeftName { None, Ours, Older };

// ".<name>.quillmark-XXXXXX" is ours. The older ".<name>.XXXXXX" of the notebook's own files and
// the recovery copies is also the pattern other programs write their temporary files under (rsync
// does), so only such a file that holds no byte is taken for a killed save's: its reserved blocks
// are all it has.
LeftName leftTemporaryName(const char *name)
{
    static const QRegularExpression ours(uR"(^\..+\.quillmark-[A-Za-z0-9]{6}$)"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression older(
        uR"(^\.(?:\d+-\d+\.txt|\d+-\d+\.recovery|categori|tab\d+\.tbs|CursPos\.ini)\.[A-Za-z0-9]{6}$)"_s);
    const QString decoded = QFile::decodeName(name);
    return ours.match(decoded).hasMatch()    ? LeftName::Ours
           : older.match(decoded).hasMatch() ? LeftName::Older
                                             : LeftName::None;
}
} // namespace

int removeLeftTemporaries(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int dirFd = ::open(path.isEmpty() ? "." : path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        const LeftName kind = leftTemporaryName(entry->d_name);
        if (kind == LeftName::None)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only a file that no living writer holds, and that is still the one opened; the lock is
        // kept until its name is gone.
        struct stat held
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && (kind == LeftName::Ours || held.st_size == 0) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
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
