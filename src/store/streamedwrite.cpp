// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/streamedwrite.h"

#include <QCryptographicHash>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace store {

namespace {

// A queue between two threads; an empty optional from take() means the giver is done.
template<typename T> class Handover
{
public:
    void give(T item)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(item));
        }
        m_ready.notify_one();
    }
    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_one();
    }
    bool take(T *item)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_items.empty() || m_closed; });
        if (m_items.empty())
            return false;
        *item = std::move(m_items.front());
        m_items.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<T> m_items;
    bool m_closed = false;
};

// Bytes to write and hash, or the word to start afresh (the file is written again from its start).
struct Piece
{
    QByteArray bytes;
    bool restart = false;
};

} // namespace

struct StreamedTextWrite::Work
{
    // The characters encoded at a time: the file takes a piece while the next is encoded, and the
    // hash follows beside it.
    static constexpr qsizetype PieceChars = qsizetype(1) << 19;

    Work(const QString &path, char16_t lineBreak, TextEncoding preferred, LineEnds ends)
        : file(path)
        , encoder(lineBreak, preferred, ends)
        , keepSlices(preferred != TextEncoding::Utf8)
    {}

    AtomicFileWriter file;
    FileTextEncoder encoder;
    // Held while the encoding may still turn to UTF-8, which writes every slice again.
    const bool keepSlices;
    std::vector<QString> slices;
    Handover<QString> toEncoder;
    Handover<Piece> toWriter;
    Handover<Piece> toHasher;
    Handover<Piece> toGatherer;
    std::thread encoding;
    std::thread writing;
    std::thread hashing;
    std::thread gathering; // beside the hash, which would otherwise end well after the write
    std::thread finishing; // of a write finished in the background
    bool committed = false;
    QString error;
    QByteArray hash;
    QByteArray written;               // the bytes of the file, gathered for the note's history
    qint64 size = 0;                  // of the encoder's bytes
    std::atomic<bool> failed = false; // the file refused a piece: the rest is only taken

    void give(const QByteArray &bytes)
    {
        size += bytes.size();
        toWriter.give({bytes, false});
        toHasher.give({bytes, false});
        toGatherer.give({bytes, false});
    }

    // Encodes a slice a piece at a time; false when a piece did not fit the encoding, which has
    // then turned to UTF-8.
    bool encodeSlice(QStringView slice)
    {
        for (qsizetype at = 0; at < slice.size() && !failed;) {
            qsizetype length = qMin(PieceChars, slice.size() - at);
            // A surrogate pair stays whole.
            if (at + length < slice.size() && QChar::isHighSurrogate(slice.at(at + length - 1).unicode()))
                ++length;
            bool fits = true;
            const QByteArray bytes = encoder.encode(slice.sliced(at, length), &fits);
            if (!fits)
                return false;
            give(bytes);
            at += length;
        }
        return true;
    }

    // Every slice again, in the encoding the encoder has turned to.
    void encodeAgain()
    {
        size = 0;
        toWriter.give({{}, true});
        toHasher.give({{}, true});
        toGatherer.give({{}, true});
        for (const QString &slice : slices)
            encodeSlice(slice);
    }

    void encodeSlices()
    {
        QString slice;
        while (toEncoder.take(&slice)) {
            if (keepSlices)
                slices.push_back(slice);
            if (!failed && !encodeSlice(slice))
                encodeAgain(); // this slice too
        }
        if (!failed && !encoder.finish())
            encodeAgain();
        slices.clear();
        toWriter.close();
        toHasher.close();
        toGatherer.close();
    }

    void writePieces()
    {
        Piece piece;
        while (toWriter.take(&piece)) {
            const bool done = piece.restart ? file.restart() : file.append(piece.bytes.constData(), piece.bytes.size());
            if (!done)
                failed = true;
        }
    }

    void hashPieces()
    {
        // The hash of the window's file stamps (notes::FileStamp::hashOf), taken a piece at a time.
        QCryptographicHash blake(QCryptographicHash::Blake2b_256);
        Piece piece;
        while (toHasher.take(&piece)) {
            if (piece.restart)
                blake.reset();
            else
                blake.addData(piece.bytes);
        }
        hash = blake.result();
    }

    void gatherPieces()
    {
        Piece piece;
        while (toGatherer.take(&piece)) {
            if (piece.restart)
                written.clear();
            else
                written.append(piece.bytes);
        }
    }

    void join()
    {
        toEncoder.close();
        for (std::thread *thread : {&encoding, &writing, &hashing, &gathering})
            if (thread->joinable())
                thread->join();
    }

    // The end of the write, on the caller's thread or the finishing one.
    void complete()
    {
        toEncoder.close();
        for (std::thread *thread : {&encoding, &writing})
            if (thread->joinable())
                thread->join();
        // The sync and the rename while the hash catches up; a failed piece is reported here, and
        // the old file stays.
        const int replaced = file.holdReplaced();
        committed = file.commit(&error);
        for (std::thread *thread : {&hashing, &gathering})
            if (thread->joinable())
                thread->join();
        if (replaced >= 0)
            std::thread([replaced] { ::close(replaced); }).detach();
    }
};

StreamedTextWrite::StreamedTextWrite(const QString &path, char16_t lineBreak, TextEncoding preferred, LineEnds ends)
    : m_work(std::make_unique<Work>(path, lineBreak, preferred, ends))
{}

StreamedTextWrite::~StreamedTextWrite()
{
    // Finishing: it ends as it would have. Unfinished: the threads end, and the file's writer
    // removes the temporary file.
    if (m_work->finishing.joinable())
        m_work->finishing.join();
    m_work->join();
}

bool StreamedTextWrite::open(QString *error)
{
    if (!m_work->file.open(error))
        return false;
    Work *work = m_work.get();
    work->encoding = std::thread([work] { work->encodeSlices(); });
    work->writing = std::thread([work] { work->writePieces(); });
    work->hashing = std::thread([work] { work->hashPieces(); });
    work->gathering = std::thread([work] { work->gatherPieces(); });
    return true;
}

void StreamedTextWrite::add(QString slice)
{
    m_work->toEncoder.give(std::move(slice));
}

bool StreamedTextWrite::finish(QString *error)
{
    m_work->complete();
    return wait(error);
}

void StreamedTextWrite::finishInBackground(std::function<void()> ended)
{
    Work *work = m_work.get();
    work->finishing = std::thread([work, ended = std::move(ended)] {
        work->complete();
        if (ended)
            ended();
    });
}

bool StreamedTextWrite::wait(QString *error)
{
    if (m_work->finishing.joinable())
        m_work->finishing.join();
    if (!m_work->committed && error)
        *error = m_work->error;
    return m_work->committed;
}

TextEncoding StreamedTextWrite::used() const
{
    return m_work->encoder.encoding();
}

QByteArray StreamedTextWrite::hash() const
{
    return m_work->hash;
}

QByteArray StreamedTextWrite::bytes() const
{
    return m_work->written;
}

qint64 StreamedTextWrite::size() const
{
    return m_work->size;
}

} // namespace store
