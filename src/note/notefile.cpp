// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/notefile.h"

#include "note/notelimits.h"
#include "settings/languagetexts.h"
#include "special/locking/notecipher.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>
#include <time.h>

using namespace Qt::StringLiterals;

namespace notes {

namespace {

QString tooLarge(const lang::LanguageTexts &texts, const QFileInfo &info, qint64 maxBytes)
{
    return texts.text(lang::Message::TooLargeForNote)
        .arg(QDir::toNativeSeparators(info.absoluteFilePath()), megabytes(info.size()), megabytes(maxBytes));
}

} // namespace

LockForm lockFormOf(QByteArrayView bytes)
{
    if (cipher::isLockedNote(bytes))
        return LockForm::Old;
    return strong::isStrongLocked(bytes) ? LockForm::Strong : LockForm::None;
}

std::optional<QString> linkTargetOf(QStringView editorText)
{
    const qsizetype end = editorText.indexOf(u'\n');
    const QStringView first = end < 0 ? editorText : editorText.first(end);
    if (!first.contains(FileLinkMarker))
        return std::nullopt;
    // The first ten characters go, wherever in the line the marker stands.
    return first.sliced(qMin(first.size(), FileLinkMarker.size())).toString();
}

QString linkPath(const QString &folder, const QString &target)
{
    return QDir::isAbsolutePath(target) ? target : store::withTrailingSlash(folder) + target;
}

FileStamp FileStamp::metadataOf(const QString &path)
{
    FileStamp stamp;
    struct stat info
    {
    };
    timespec taken{};
    ::clock_gettime(CLOCK_REALTIME, &taken);
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return stamp;
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modifiedNs = ns(info.st_mtim);
    stamp.changedNs = ns(info.st_ctim);
    stamp.inode = info.st_ino;
    stamp.device = info.st_dev;
    stamp.takenNs = ns(taken);
    return stamp;
}

QByteArray FileStamp::hashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

FileStamp FileStamp::of(const FileStamp &before, QByteArrayView bytes)
{
    FileStamp stamp = before;
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.hash = hashOf(bytes);
    return stamp;
}

FileStamp FileStamp::onDisk(const QString &path)
{
    FileStamp stamp = metadataOf(path);
    if (!stamp.exists)
        return stamp;
    QByteArray bytes;
    // A file too large to be a note, or one that cannot be read, differs from any note read.
    if (stamp.size > MaxTextFileBytes || !store::readFileBytes(path, &bytes, nullptr)) {
        stamp.hash = QByteArrayLiteral("unreadable");
        return stamp;
    }
    return of(stamp, bytes);
}

namespace {
// Twice the tick of the coarse clock a file system stamps its times with: a write within the
// tick of a stamp could leave the times as the stamp saw them.
qint64 clockTickNs()
{
    static const qint64 tick = [] {
        timespec resolution{};
        ::clock_getres(CLOCK_REALTIME_COARSE, &resolution);
        return qMax<qint64>(2 * (qint64(resolution.tv_sec) * 1000000000 + resolution.tv_nsec), 2000000);
    }();
    return tick;
}
} // namespace

bool FileStamp::unchangedBy(const FileStamp &now, bool settled) const
{
    // Times kept to the millisecond or coarser (FAT, some network file systems) cannot tell a
    // write from the moment before it; such a file is read.
    const bool fineTimes = changedNs % 1000000 != 0 || modifiedNs % 1000000 != 0;
    return exists && now.exists && fineTimes && size == now.size && modifiedNs == now.modifiedNs &&
           changedNs == now.changedNs && inode == now.inode && device == now.device &&
           (!settled || takenNs - changedNs >= clockTickNs());
}

bool fileUnchanged(const FileStamp &stamp, const QString &path, FileStamp *now, Trust trust)
{
    *now = FileStamp::metadataOf(path);
    if (stamp.unchangedBy(*now, trust == Trust::SettledTimes)) {
        now->hash = stamp.hash;
        return true;
    }
    if (!now->exists)
        return !stamp.exists;
    *now = FileStamp::onDisk(path);
    return now->sameBytes(stamp);
}

NoteText readNote(const QString &folder, int category, int tab, const lang::LanguageTexts &texts, const Unlock &unlock,
                  Links links, qint64 maxBytes, Stamp stamping, const std::function<bool(QByteArrayView)> &mayMatch)
{
    NoteText note;
    note.path = store::withTrailingSlash(folder) + store::NoteFileName(category, tab);
    // Asked before reading, so that a note too large to hold is never read into memory.
    if (const QFileInfo info(note.path); info.isFile() && info.size() > maxBytes) {
        note.exists = true;
        note.error = tooLarge(texts, info, maxBytes);
        note.readOnlyReason = note.error;
        return note;
    }
    QByteArray bytes;
    bool exists = false;
    const FileStamp before = stamping == Stamp::Take ? FileStamp::metadataOf(note.path) : FileStamp();
    if (!store::readFileIfPresent(note.path, &bytes, &exists, &note.error)) {
        note.exists = true;
        note.readOnlyReason = note.error;
        return note;
    }
    note.exists = exists;
    if (!exists)
        return note;
    // The metadata from before the read: a write while reading leaves a stamp that differs.
    if (stamping == Stamp::Take)
        note.stamp = FileStamp::of(before, bytes);
    return noteOfBytes(std::move(note), std::move(bytes), folder, texts, unlock, links, maxBytes, stamping, mayMatch);
}

NoteText noteOfBytes(NoteText note, QByteArray bytes, const QString &folder, const lang::LanguageTexts &texts,
                     const Unlock &unlock, Links links, qint64 maxBytes, Stamp stamping,
                     const std::function<bool(QByteArrayView)> &mayMatch)
{
    if (stamping == Stamp::Take && !note.stamp.exists)
        note.stamp = FileStamp::of(FileStamp::metadataOf(note.path), bytes);

    if (const LockForm form = unlock ? lockFormOf(bytes) : LockForm::None; form != LockForm::None) {
        note.lockForm = form;
        QByteArray plain;
        // A damaged strong-form header is refused before a key word is asked for, also when the
        // damage made its first line the old form's.
        std::optional<strong::Params> params;
        if ((form == LockForm::Strong && !(params = strong::readParams(bytes))) ||
            (form == LockForm::Old && strong::isStrongUnderOldMarker(bytes))) {
            note.closed = true;
            note.corrupted = true;
            note.error = texts.text(lang::Message::CorruptedFile);
            note.readOnlyReason = note.error;
            return note;
        }
        if (params)
            note.lockParams = *params;
        switch (unlock(bytes, &plain)) {
        case Unlocked::Open:
            break;
        case Unlocked::Closed:
            note.closed = true;
            note.readOnlyReason = texts.text(lang::Message::LockedStaysClosed);
            return note;
        case Unlocked::Corrupted:
            note.closed = true;
            note.corrupted = true;
            note.error = texts.text(lang::Message::CorruptedFile);
            note.readOnlyReason = note.error;
            return note;
        }
        note.locked = true;
        bytes = std::move(plain);
    }
    // A search that can tell from the stored bytes that the note holds no match skips decoding
    // it; a link note is always decoded, its text is in another file.
    if (mayMatch && !mayMatch(bytes) && !QByteArrayView(bytes).contains(QByteArrayView("FILELINK=")))
        return note;
    note.text = store::decodeEditorText(bytes);

    const std::optional<QString> target = linkTargetOf(note.text.text);
    if (!target)
        return note;
    note.linked = true;
    note.linkTarget = *target;
    if (links == Links::AsStored)
        return note; // the text stays the note file's own, its link line first
    note.text = {};
    if (target->isEmpty()) {
        note.readOnlyReason = texts.text(lang::Message::LinkNamesNoFile);
        return note;
    }
    note.linkPath = linkPath(folder, *target);
    note.stamp = {};
    // A missing target shows empty and is created by the first save; any other failure leaves
    // the note unwritable, so the target is never written over with what could not be read.
    const QFileInfo info(note.linkPath);
    if (!info.exists() && !info.isSymLink()) {
        note.linkMissing = true;
        return note;
    }
    QByteArray targetBytes;
    if (!readTextFileBytes(note.linkPath, texts, &targetBytes, &note.error, maxBytes,
                           stamping == Stamp::Take ? &note.stamp : nullptr)) {
        note.readOnlyReason = note.error;
        return note;
    }
    // A picture or another file of bytes is not shown as text: an edit would write it back changed.
    if (const store::TextCheck check = store::checkText(targetBytes); check.fault != store::NotText::No) {
        note.readOnlyReason = notText(texts, note.linkPath, check);
        return note;
    }
    note.lineEnds = store::lineEndsOf(targetBytes);
    note.text = store::decodeEditorText(targetBytes);
    return note;
}

namespace {
// The first line of a file, as far as its first `most` bytes go.
QByteArray firstLine(const QString &path, qint64 most)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray head = file.read(most);
    const qsizetype end = head.indexOf('\n');
    if (end >= 0)
        head.truncate(end);
    return head;
}
} // namespace

std::optional<LargeText> largeText(const QString &folder, int category, int tab, qint64 fromBytes, qint64 maxBytes)
{
    const QString path = store::withTrailingSlash(folder) + store::NoteFileName(category, tab);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxBytes)
        return std::nullopt; // missing, or refused with its message by readNote
    // A note file is never more than 4 KB from telling its first line's kind: a link line longer
    // than that names no file a note could have.
    const QByteArray head = firstLine(path, 4096);
    if (cipher::isLockedNote(head))
        return std::nullopt;
    const bool linkLine = head.contains("#FILELINK=");
    if (!linkLine) {
        if (info.size() <= fromBytes)
            return std::nullopt;
        return LargeText{path, info.size(), false, {}};
    }
    if (info.size() > fromBytes || head.size() >= 4096)
        return std::nullopt;
    // A small note naming a large file: the target is what is read. Its text is decoded as the
    // note's would be, so the target is taken from the decoded first line.
    const std::optional<QString> target = linkTargetOf(store::decodeEditorText(head).text);
    if (!target || target->isEmpty())
        return std::nullopt;
    const QString targetPath = linkPath(folder, *target);
    const QFileInfo targetInfo(targetPath);
    if (!targetInfo.isFile() || targetInfo.size() <= fromBytes || targetInfo.size() > maxBytes)
        return std::nullopt;
    return LargeText{targetPath, targetInfo.size(), true, *target};
}

std::optional<LargeRead> readLargeText(const LargeText &large, const std::atomic<bool> *cancelled)
{
    auto dropped = [cancelled] { return cancelled && cancelled->load(); };
    LargeRead read;
    QByteArray bytes;
    const FileStamp before = FileStamp::metadataOf(large.path);
    if (!store::readFileBytes(large.path, &bytes, &read.error))
        return read;
    if (dropped())
        return std::nullopt;
    read.lineEnds = store::lineEndsOf(bytes);
    if (large.linked && (read.notText = store::checkText(bytes)).fault != store::NotText::No)
        return read;
    read.text = store::decodeEditorText(bytes);
    if (dropped())
        return std::nullopt;
    read.namesLink = linkTargetOf(read.text.text).has_value();
    // Hashing every byte takes about as long as decoding them: the text goes to the caller at
    // once, and the hash goes on beside what it does with it (and frees the bytes when done).
    if (!read.namesLink)
        read.stamp = std::async(std::launch::async, [before, bytes] { return FileStamp::of(before, bytes); });
    return read;
}

QString notText(const lang::LanguageTexts &texts, const QString &path, const store::TextCheck &check)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString byte = QLocale().toString(check.at + 1);
    if (check.fault == store::NotText::BrokenUtf8)
        return texts.text(lang::Message::NotTextBrokenUtf8).arg(shown, byte);
    return texts.text(lang::Message::NotTextControlByte)
        .arg(shown, byte, QString::number(uint(check.byte), 16).rightJustified(2, u'0').toUpper());
}

QString lineTooLong(const lang::LanguageTexts &texts, const QString &path, qsizetype longest, qsizetype limit)
{
    return texts.text(lang::Message::LineTooLongForNote)
        .arg(QDir::toNativeSeparators(path), QLocale().toString(longest), QLocale().toString(limit));
}

QString tableTooLarge(const lang::LanguageTexts &texts, int rows, int columns, qint64 cells)
{
    const QLocale locale;
    return texts.text(lang::Message::TableTooLarge)
        .arg(locale.toString(rows), locale.toString(columns), locale.toString(cells));
}

bool refuseOverlongLine(NoteText &note, const lang::LanguageTexts &texts, qsizetype limit)
{
    if (!note.error.isEmpty() || note.closed)
        return false;
    const qsizetype longest = longestLine(note.text.text);
    if (longest <= limit)
        return false;
    note.error = lineTooLong(texts, note.linked ? note.linkPath : note.path, longest, limit);
    note.readOnlyReason = note.error;
    note.text.text.clear();
    return true;
}

bool readTextFileBytes(const QString &path, const lang::LanguageTexts &texts, QByteArray *bytes, QString *error,
                       qint64 maxBytes, FileStamp *stamp)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.isDir()) {
        store::setError(error, texts.text(lang::Message::IsAFolder).arg(shown));
        return false;
    }
    if (!info.exists()) {
        store::setError(error, texts.text(lang::Message::FileMissing).arg(shown));
        return false;
    }
    if (info.size() > maxBytes) {
        store::setError(error, tooLarge(texts, info, maxBytes));
        return false;
    }
    const FileStamp before = stamp ? FileStamp::metadataOf(path) : FileStamp();
    if (!store::readFileBytes(path, bytes, error))
        return false;
    if (stamp)
        *stamp = FileStamp::of(before, *bytes);
    return true;
}

bool readTextFile(const QString &path, const lang::LanguageTexts &texts, store::DecodedText *text, QString *error,
                  qint64 maxBytes, FileStamp *stamp)
{
    QByteArray bytes;
    if (!readTextFileBytes(path, texts, &bytes, error, maxBytes, stamp))
        return false;
    *text = store::decodeEditorText(bytes);
    return true;
}

std::optional<QString> imagePathOf(QStringView line)
{
    for (qsizetype at : {0, 1})
        if (line.sliced(qMin(at, line.size())).startsWith(ImageMarker))
            return line.sliced(at + ImageMarker.size()).toString();
    return std::nullopt;
}

bool isPictureFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    return name.endsWith(u".bmp"_s) || name.endsWith(u".wmf"_s) || name.endsWith(u".jpg"_s);
}

QString imageSubTabText(const QString &path)
{
    return u"__________\n"_s + QFileInfo(path).fileName() + u"\n"_s + ImageMarker + path + u"\n\n"_s;
}

} // namespace notes
