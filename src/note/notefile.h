// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "special/locking/strongcipher.h"
#include "store/textcodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <future>
#include <optional>

namespace lang {
class LanguageTexts;
}

// What a note file holds, read in one place: the window, search, printing, export and opening
// files all take a note's text from here. A note file is plain text, or names an outside file
// on its first line ("#FILELINK=" + path), or is in one of the two locked forms: the old one
// ("#locked") or the strong one ("#locked2").
namespace notes {

inline const QString FileLinkMarker = QStringLiteral("#FILELINK=");
inline const QString ImageMarker = QStringLiteral("#IMAGE=");
// The largest text file read as a note or a link target: its text is held in memory twice over.
inline constexpr qint64 MaxTextFileBytes = qint64(256) << 20;

// The link target named by a note's text: its first line with the first ten characters removed,
// when that line holds "#FILELINK=" anywhere; nothing otherwise.
std::optional<QString> linkTargetOf(QStringView editorText);
// Where a link target is read and written: a relative target lives in the working folder.
QString linkPath(const QString &folder, const QString &target);

// Which locked form a note file is in.
enum class LockForm { None, Old, Strong };
LockForm lockFormOf(QByteArrayView bytes);

// What became of a locked note file: opened, closed (no key word given, or not the right one),
// or refused as damaged (a strong-form file that was changed or cut).
enum class Unlocked { Open, Closed, Corrupted };
// Turns the bytes of a locked note file (either form) into plain bytes.
using Unlock = std::function<Unlocked(const QByteArray &locked, QByteArray *plain)>;

// What a file held when it was read or written, to tell later whether another program changed it.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    // What the system says of the file. A file whose size, modification and change times, inode
    // and device are all as they were has not been written since: the change time cannot be set
    // back by a program, and a file renamed over it has another inode.
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    // When that was read. A file changed within a clock tick of it could keep the same times.
    qint64 takenNs = 0;
    // Of the bytes as stored (a locked note's enciphered ones), held in memory only: BLAKE2b, which
    // hashes a 20 MB note in 23 ms where SHA-256 takes 150 ms.
    QByteArray hash;

    // The hash of stamps, also the one the note versions keep for what a note's file held.
    static QByteArray hashOf(QByteArrayView bytes);
    // What the system says of the file now, without reading it: no hash.
    static FileStamp metadataOf(const QString &path);
    // The stamp of `bytes`, read from or written to the file whose metadata is `before`, taken
    // before the bytes were read (so that a change while they were read shows as other metadata).
    static FileStamp of(const FileStamp &before, QByteArrayView bytes);
    // The file as it is on disk now; it is read to be hashed.
    static FileStamp onDisk(const QString &path);
    // The same bytes (or both missing). The time alone counts for nothing: a file touched, or
    // written again with what it held, has lost nothing.
    bool sameBytes(const FileStamp &other) const
    {
        return exists == other.exists && (!exists || (size == other.size && hash == other.hash));
    }
    // `now`, the metadata of the file as it is, says it was not written since this stamp: all of
    // it is the same. With `settled`, also only when this stamp was taken a clock tick or more
    // after the file's last change: on a kernel that stamps times with its coarse clock, a write
    // of the same size within that tick would keep the times (newer kernels give a write after a
    // look at the times a time of its own).
    bool unchangedBy(const FileStamp &now, bool settled) const;
};

// Whether the file at `path` still holds what `stamp` says, read and hashed only when its
// metadata cannot tell. `now` receives the file as it is (with its hash when it was read).
// A watcher that saw the file change asks with Trust::SettledTimes.
enum class Trust { Times, SettledTimes };
bool fileUnchanged(const FileStamp &stamp, const QString &path, FileStamp *now, Trust trust = Trust::Times);

// Whether a linked note's text is that of the file it names, or the note file's own line.
enum class Links { Follow, AsStored };

struct NoteText
{
    QString path;            // the note file
    bool exists = false;     // the note file is there
    bool locked = false;     // the note file is in locked form and was opened
    bool closed = false;     // the note file is in locked form and stayed closed: no text
    bool linked = false;     // the note names an outside file, whose text this is
    QString linkTarget;      // the target as the note names it
    QString linkPath;        // the file the text was read from and is written back to
    store::DecodedText text; // the editor's form: line breaks as "\n"
    // How the file the text came from ends its lines: a link target's own style, kept when it is
    // written back; a note file is always written with CR LF.
    store::LineEnds lineEnds = store::LineEnds::CrLf;
    QString error;            // a file that is there could not be read; the text is then empty
    QString readOnlyReason;   // why the text cannot be written back, when it cannot
    bool linkMissing = false; // the link target is not there yet; saving creates it
    FileStamp stamp;          // the file the text came from: the note file, or the link target

    // The form of a locked note file (also of one that stayed closed), and a strong one's salt
    // and cost. Corrupted: it stayed closed because it was changed or cut.
    LockForm lockForm = LockForm::None;
    strong::Params lockParams;
    bool corrupted = false;

    bool writable() const { return readOnlyReason.isEmpty(); }
};

// Reads the note of tab `tab` in `category` of the notebook in `folder`, and the file it links to.
// A locked note is opened with `unlock`; without one it is read as it is stored (search looks at
// the stored bytes, never at a locked note's text). A note file or link target larger than
// `maxBytes` is not read: its text is empty, with the message as error and read-only reason.
// Nothing is written. Messages and reasons are in the language of `texts`.
// Whether the note's `stamp` is taken (a hash of every byte read): the shown note needs it to see
// changes made outside; search, printing and export do not, and skip the cost.
enum class Stamp { Skip, Take };
NoteText readNote(const QString &folder, int category, int tab, const lang::LanguageTexts &texts,
                  const Unlock &unlock = {}, Links links = Links::Follow, qint64 maxBytes = MaxTextFileBytes,
                  Stamp stamping = Stamp::Skip, const std::function<bool(QByteArrayView)> &mayMatch = {});
// What readNote makes of the bytes it read from `note.path` (`note.exists` set): for a caller that read
// them itself, as search does ahead of time on other threads.
NoteText noteOfBytes(NoteText note, QByteArray bytes, const QString &folder, const lang::LanguageTexts &texts,
                     const Unlock &unlock, Links links, qint64 maxBytes, Stamp stamping,
                     const std::function<bool(QByteArrayView)> &mayMatch);

// A note whose text is large enough to be read away from the window: the file that holds its text
// (the note file, or the target of a linked note) when that file is larger than `fromBytes` and
// within `maxBytes`. Locked notes, whose key word is asked first, and note files too small are
// not; nor is a large note file that names a link on its first line. Only file sizes and the
// first line are read.
struct LargeText
{
    QString path; // the file to read
    qint64 bytes = 0;
    bool linked = false;
    QString linkTarget; // as the note names it
};
std::optional<LargeText> largeText(const QString &folder, int category, int tab, qint64 fromBytes,
                                   qint64 maxBytes = MaxTextFileBytes);
// What the file of a large note held, read whole, away from the window.
struct LargeRead
{
    store::DecodedText text; // the editor's form: line breaks as "\n"
    // How the file ends its lines, kept when a link target is written back.
    store::LineEnds lineEnds = store::LineEnds::CrLf;
    // The stamp of the bytes read, taken on a thread of its own while the caller goes on with the
    // text; get() waits for it. Set with a decoded text that names no link only.
    std::future<FileStamp> stamp;
    QString error;            // the file could not be read; nothing else is set
    store::TextCheck notText; // a link target's bytes are not text: they are not decoded
    bool namesLink = false;   // the note file's text names a link after all: shown the usual way
};
// Reads and decodes the file of `large`; a link target whose bytes are not text is refused. Nothing
// when `cancelled` was set meanwhile.
std::optional<LargeRead> readLargeText(const LargeText &large, const std::atomic<bool> *cancelled = nullptr);

// Reads a text file for a note: its text in the editor's form and its encoding. False with a
// message for a file that is missing, cannot be read, is a folder, or is larger than
// `maxBytes`; fills `stamp` with what was read when given.
bool readTextFile(const QString &path, const lang::LanguageTexts &texts, store::DecodedText *text, QString *error,
                  qint64 maxBytes = MaxTextFileBytes, FileStamp *stamp = nullptr);
// The message for the bytes of `path` that checkText found not to be text.
QString notText(const lang::LanguageTexts &texts, const QString &path, const store::TextCheck &check);
// The message for a file whose longest line, `longest` characters, is over the `limit` a note may
// show.
QString lineTooLong(const lang::LanguageTexts &texts, const QString &path, qsizetype longest, qsizetype limit);
// The message for a table note whose grid, `rows` by `columns`, would have more than `cells` cells.
QString tableTooLarge(const lang::LanguageTexts &texts, int rows, int columns, qint64 cells);
// Refuses a note read whole whose longest line is over `limit` characters (the editor would take
// minutes to lay it out): its text is emptied, lineTooLong's message its error and read-only
// reason. True when it was refused; a note that could not be read, or stayed closed, is not.
bool refuseOverlongLine(NoteText &note, const lang::LanguageTexts &texts, qsizetype limit);
// readTextFile without the decoding: the file's bytes as they stand.
bool readTextFileBytes(const QString &path, const lang::LanguageTexts &texts, QByteArray *bytes, QString *error,
                       qint64 maxBytes = MaxTextFileBytes, FileStamp *stamp = nullptr);

// The picture path of an image SubTab's line: what follows "#IMAGE=", when the marker begins at
// the line's first or second character; nothing otherwise.
std::optional<QString> imagePathOf(QStringView line);
// A picture file, by its extension in lower case: ".bmp", ".wmf" or ".jpg".
bool isPictureFile(const QString &path);
// The four lines of an image SubTab for a picture file, as the editor holds them: the separator,
// the file name, "#IMAGE=" and the path, an empty line.
QString imageSubTabText(const QString &path);

} // namespace notes
