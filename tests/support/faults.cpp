// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "faults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace faults {

namespace {
// Brings on real file errors through Linux system calls: a lowered size limit, a small tmpfs,
// dropped capabilities and a bind mount. Four scoped classes make their change in the constructor,
// keep in a flag whether it took hold, and undo it in the destructor. A failure is not thrown, so
// a test has to ask the flag before it relies on the fault. The two mounting classes also turn
// errno into a readable reason.
QString reasonOf(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool capabilities(bool set, __user_cap_data_struct data[2])
{
    // Pid 0 means the calling thread. Version 3 of the interface splits the sets over two 32-bit
    // words, hence the two elements of data.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

// These capabilities are numbered 1, 2 and 3, so the mask is 2 | 4 | 8 = 14 and lies wholly in the
// first word, data[0].
constexpr unsigned OverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
} // namespace

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        return;
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous;
    // Only the soft limit goes down. The hard limit stays, since without privilege a lowered one
    // could not be raised again in the destructor.
    limit.rlim_cur = bytes;
    m_valid = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_valid)
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler ? m_previousHandler : SIG_DFL);
}

SmallFileSystem::SmallFileSystem(const QString &folder, int kilobytes)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    // For 64 kilobytes this gives "size=64k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_reason = u"cannot mount a small file system here: "_s + reasonOf(errno);
}

SmallFileSystem::~SmallFileSystem()
{
    // Detached even while the program's current folder is still inside it.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill(const QString &fillerName)
{
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(fillerName));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == ENOSPC;
    static const char block[4096] = {};
    // Whole blocks first, then single bytes into whatever the last block has left.
    for (const size_t size : {sizeof block, size_t(1)}) {
        while (::write(fd, block, size) > 0) {
        }
    }
    // Taken before close(), which may overwrite the errno left by the last refused write.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

PermissionsEnforced::PermissionsEnforced()
{
    if (::geteuid() != 0) {
        m_valid = true;
        return;
    }
    __user_cap_data_struct data[2] = {};
    if (!capabilities(false, data))
        return;
    m_saved[0] = data[0].effective;
    m_saved[1] = data[1].effective;
    data[0].effective &= ~OverrideBits;
    m_dropped = capabilities(true, data);
    m_valid = m_dropped;
}

PermissionsEnforced::~PermissionsEnforced()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2] = {};
    if (!capabilities(false, data))
        return;
    // The sets were read afresh, so only the effective words change. Raising them again is allowed
    // because the permitted set was never reduced.
    data[0].effective = m_saved[0];
    data[1].effective = m_saved[1];
    capabilities(true, data);
}

BusyFile::BusyFile(const QString &path)
    : m_path(path)
{
    // The file bound over the name holds the same bytes, so readers see no difference.
    QTemporaryFile source(QDir::tempPath() + u"/quillmark-busy-XXXXXX"_s);
    // The copy has to outlive this local object, as it is what gets mounted. The destructor
    // removes it through m_source.
    source.setAutoRemove(false);
    QFile original(path);
    if (!source.open() || !original.open(QIODevice::ReadOnly)) {
        m_reason = u"cannot prepare the file to bind over "_s + path;
        return;
    }
    source.write(original.readAll());
    // Closing flushes the buffered bytes, so the copy is complete before it covers the original.
    source.close();
    m_source = source.fileName();
    if (::mount(QFile::encodeName(m_source).constData(), QFile::encodeName(path).constData(), nullptr, MS_BIND,
                nullptr) == 0)
        m_mounted = true;
    else
        m_reason = u"cannot bind-mount over a file here: "_s + reasonOf(errno);
}

BusyFile::~BusyFile()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    // m_source is set before the mount is tried, so the copy is also removed when mounting failed.
    if (!m_source.isEmpty())
        QFile::remove(m_source);
}

} // namespace faults
