// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/filewrite.h"
#include "store/textcodec.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace store {

// Writes an editor's text to a file atomically on threads of its own: the text, given in one or
// more slices, is encoded (encodeFileText's rules) and written a piece at a time, the disk already
// writing each piece while the next is encoded, and the bytes are hashed on a third thread (and
// gathered for the caller on a fourth), so that the file, its encoding and its hash are ready
// together. The bytes are exactly those of writeFileAtomically with
// encodeFileText of the whole text, with the same guarantees: until finish() succeeds the old
// file stays whole, and a failure or a write dropped unfinished leaves no temporary file behind. A
// write dropped while it finishes in the background is waited for and ends as it would have.
class StreamedTextWrite
{
public:
    StreamedTextWrite(const QString &path, char16_t lineBreak, TextEncoding preferred, LineEnds ends = LineEnds::CrLf);
    ~StreamedTextWrite();
    StreamedTextWrite(const StreamedTextWrite &) = delete;
    StreamedTextWrite &operator=(const StreamedTextWrite &) = delete;

    // Opens the temporary file; false with the message when the system refuses.
    bool open(QString *error);
    // The next slice of the text (taken whole, as Qt's strings share their bytes). It must not end
    // between the halves of a surrogate pair.
    void add(QString slice);
    // After the last slice: waits until every byte is written, synced and renamed in place.
    // False with the message when any step failed.
    bool finish(QString *error);
    // After the last slice, instead of finish(): the write goes on to its end on a thread of its
    // own, which calls `ended` (on that thread) once the file is in place or the write has failed.
    void finishInBackground(std::function<void()> ended);
    // Waits for the end of a write finished in the background and gives its result as finish()
    // does; at once when `ended` has been called.
    bool wait(QString *error);

    // After finish() or wait(): the encoding written and the BLAKE2b-256 hash of the bytes.
    TextEncoding used() const;
    QByteArray hash() const;
    // After finish() or wait(): the bytes written.
    QByteArray bytes() const;
    qint64 size() const;

private:
    struct Work;
    std::unique_ptr<Work> m_work;
};

} // namespace store
