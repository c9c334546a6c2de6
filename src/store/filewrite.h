#pragma once

#include <QByteArray>
#include <QString>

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
