// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace store {

// Reads a whole file. False with a message naming the file and the system's reason when it is
// missing or cannot be read (callers that allow a missing file test for it first). `error` may be null.
bool readFileBytes(const QString &path, QByteArray *bytes, QString *error);
// The same for a file that may be missing: true with *exists false when it is not there (a
// dangling link counts as not there). It opens first and asks only when that fails, as most files
// a caller looks for are there.
bool readFileIfPresent(const QString &path, QByteArray *bytes, bool *exists, QString *error);

// Writes through a temporary file that is renamed over the old one, so a crash or a full disk
// leaves either the old or the new file, never a truncated one. False with a message naming the
// file when the system refuses.
// The bytes and the rename reach the disk at once, or, for a caller that writes many files it can
// write again into one folder (the HTML pages), all together by one syncFolder() after the last of
// them, before it reports success: a crash before that may leave such a file short.
enum class FolderSync { Now, Later };
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         FolderSync folderSync = FolderSync::Now);
bool syncFolder(const QString &folder, QString *error);
// Only the folder's own entries (the renames and removals in it) to the disk, for a caller whose
// files' bytes are there already: much cheaper than syncFolder() on a file system that is busy.
bool syncFolderEntries(const QString &folder, QString *error);

// A file written in pieces with the guarantees of writeFileAtomically (which is built on it): the
// pieces go to a temporary file beside the file, and only commit() puts it in place. A failure at
// any step, or a writer dropped before commit(), removes the temporary file: the old file stays whole.
// The temporary file has no name where the file system allows (O_TMPFILE), so a crash leaves
// nothing behind; it is named ".<name>.quillmark-XXXXXX" only for the rename, or all along where
// the file system cannot do without. A named one is locked (flock) while its writer lives, which
// tells removeLeftTemporaries() a living writer from a dead one.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    bool open(QString *error);
    // Every byte, checked; false once any piece failed, which commit() then reports.
    bool append(const char *data, qsizetype size);
    // The file about to be replaced, held open (-1 when there is none), so that freeing the old
    // bytes (10 ms for 20 MB) waits for the caller's close instead of happening in the rename.
    int holdReplaced();
    // Drops what was appended, to write the file again from its start.
    bool restart();
    // Syncs the bytes, renames the file over the old one and syncs the folder.
    bool commit(QString *error, FolderSync folderSync = FolderSync::Now);
    // The file's final name, after a symbolic link is followed.
    const QByteArray &finalName() const { return m_finalName; }

private:
    void abandon();
    bool openNamed(QString *error);
    // Gives the unnamed file its temporary name; errno on failure.
    bool nameUnnamed();
    // Gives the file the owner of the file it replaces (root only).
    void giveOwner();

    static constexpr qsizetype WritebackFrom = qsizetype(64) << 10;
    static constexpr qint64 ReserveFrom = qint64(1) << 20;

    QString m_path;
    QByteArray m_finalName;
    QByteArray m_folder;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_unnamed = false; // m_fd has no name yet
    int m_failure = 0;
    qint64 m_written = 0;
    bool m_reserved = false; // the old file's size is reserved for the new one
    bool m_giveOwner = false; // the old file's owner is still to be given to the new one
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

// Removes the temporary files that writers of this program left in `folder` when they were
// killed: those of the pattern above that no living writer holds, and those of the older pattern
// ".<name>.XXXXXX" for the notebook's own files (notes, lists, the position file). Nothing else
// is touched. Gives the number removed.
int removeLeftTemporaries(const QString &folder);

// For tests that kill a writer at a chosen step, or try a file system without unnamed files:
// the hook (when set) is called as a write of the file `finalName` reaches each step, with the
// temporary file's name once it has one.
enum class WriteStep { Opened, Written, Named, Replaced };
using WriteStepHook = void (*)(WriteStep step, const QByteArray &finalName, const QByteArray &temporary);
void setWriteStepHook(WriteStepHook hook);
void setUnnamedTemporaries(bool allowed);

// Small steps of the renumbering commands: each tests for existence first and does nothing when
// there is nothing to do (an absent source gives true). Renaming never overwrites: onto a name that
// is taken it fails with a message naming both paths and leaves both files as they are. Otherwise
// false with a message only when the system refuses a step that should have worked.
bool removeIfExists(const QString &path, QString *error);
// A name is taken by a file, a folder, or a dangling symbolic link.
bool nameIsTaken(const QString &path);
bool renameIfExists(const QString &from, const QString &to, QString *error);
bool copyReplacing(const QString &from, const QString &to, QString *error);

// Sets *error when the caller asked for it.
inline void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace store
