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
    m_temporary = m_folder + "/." + m_finalName.mid(slash + 1).left(200) + ".XXXXXX";
}

AtomicFileWriter::~AtomicFileWriter()
{
    abandon();
}

void AtomicFileWriter::abandon()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.constData());
}

bool AtomicFileWriter::open(QString *error)
{
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        setError(error, writeError(m_path, errno));
        return false;
    }
    struct stat old
    {
    };
    const bool replacing = ::stat(m_finalName.constData(), &old) == 0;
    // The new file keeps the old one's permissions and owner, and a new note gets the usual
    // permissions; neither is a reason to refuse the write.
    [[maybe_unused]] const int modeSet = ::fchmod(m_fd, replacing ? (old.st_mode & 07777) : creationMode());
    if (replacing && ::geteuid() == 0) {
        [[maybe_unused]] const int ownerSet = ::fchown(m_fd, old.st_uid, old.st_gid);
    }
    // A large file written again is about as long as before: its blocks are reserved at once,
    // so the file system does not allocate them piece by piece while the bytes come (a tenth
    // off the save of a 20 MB note). Where it cannot, the write goes on without.
    if (replacing && old.st_size >= ReserveFrom)
        m_reserved = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, old.st_size) == 0;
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
    // The reserved blocks past the end go back: the file holds its bytes and no more.
    if (failure == 0 && m_reserved && ::ftruncate(m_fd, m_written) != 0)
        failure = errno;
    if (failure == 0 && folderSync == FolderSync::Now && ::fdatasync(m_fd) != 0)
        failure = errno;
    if (::close(m_fd) != 0 && failure == 0)
        failure = errno;
    m_fd = -1;
    if (failure == 0 && ::rename(m_temporary.constData(), m_finalName.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(m_temporary.constData());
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
