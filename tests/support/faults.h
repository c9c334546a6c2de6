// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <sys/resource.h>

// The ways files fail on a real system, made real for one test: a file size limit, a small file
// system that fills up, permission bits that also stop root, a name that cannot be renamed.
namespace faults {

// Limits the size of every file this process writes (RLIMIT_FSIZE) while it lives. A write past
// the limit fails with EFBIG; SIGXFSZ is ignored meanwhile, so it does not end the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isValid() const { return m_valid; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_valid = false;
};

// A tmpfs of a few kilobytes mounted on an existing folder, detached again at the end. Mounting
// needs the right to (root, as in CI); without it isMounted() is false and skipReason() says why.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &folder, int kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }

    // Fills the file system to its last block with a file of the given name; true when a write
    // was refused for lack of space, as it must be at the end.
    bool fill(const QString &fillerName);

private:
    QString m_folder;
    QString m_reason;
    bool m_mounted = false;
};

// Root passes every permission check, so read-only folders and unreadable files stop it only
// while this lives: it drops the overriding capabilities from the effective set and puts them
// back at the end. For other users it does nothing, as the permission bits already hold.
class PermissionsEnforced
{
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced &) = delete;
    PermissionsEnforced &operator=(const PermissionsEnforced &) = delete;
    bool isValid() const { return m_valid; }

private:
    unsigned m_saved[2] = {};
    bool m_dropped = false;
    bool m_valid = false;
};

// Binds another file over `path`: a mount point can be neither renamed nor removed (EBUSY), as
// when a file is in use by the system. Needs the right to mount, like SmallFileSystem.
class BusyFile
{
public:
    explicit BusyFile(const QString &path);
    ~BusyFile();
    BusyFile(const BusyFile &) = delete;
    BusyFile &operator=(const BusyFile &) = delete;
    bool isBusy() const { return m_mounted; }
    QString skipReason() const { return m_reason; }

private:
    QString m_path;
    QString m_source;
    QString m_reason;
    bool m_mounted = false;
};

} // namespace faults
