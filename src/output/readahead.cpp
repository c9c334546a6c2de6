// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/readahead.h"

#include "output/textscan.h"
#include "store/notebookfiles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace search {

namespace {

// Bytes asked of one read(2): between two of them a worker looks whether it is to stop.
constexpr qsizetype ReadChunk = qsizetype(4) << 20;
// Notes a worker takes at a time.
constexpr quint64 Batch = 8;
// A worker's read buffer stays for the next note up to this size.
constexpr qsizetype KeptBuffer = qsizetype(64) << 10;
// The first line of a note in locked form (as cipher::isLockedNote has it).
constexpr char LockedHeader[] = "#locked";

// Where the first line of `bytes` ends: at its first CR or LF, or at the end.
qsizetype firstLineEnd(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const void *lf = std::memchr(data, '\n', size_t(bytes.size()));
    const qsizetype end = lf ? static_cast<const char *>(lf) - data : bytes.size();
    const void *cr = std::memchr(data, '\r', size_t(end));
    return cr ? static_cast<const char *>(cr) - data : end;
}

int defaultThreads()
{
    // A few readers keep the caller fed from a warm cache; more only fight over the file table
    // the threads of one process share (measured: 4 are as fast as 6, 8 and more are slower).
    const unsigned processors = std::thread::hardware_concurrency();
    return int(std::clamp(processors > 1 ? processors - 1 : 1u, 1u, 4u));
}

} // namespace

ReadAhead::ReadAhead(Plan plan)
    : m_plan(std::move(plan))
    , m_filter(m_plan.options)
{
    const QByteArray folder = QFile::encodeName(m_plan.folder);
    m_folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_ring.resize(size_t(std::max(1, m_plan.window)));
    // One note alone (the note itself) is read by the caller's thread: no worker would pay.
    const int threads = m_plan.mode == Mode::ThisNote ? 0 : m_plan.threads > 0 ? m_plan.threads : defaultThreads();
    try {
        for (int i = 0; i < threads; ++i)
            m_workers.emplace_back(&ReadAhead::work, this);
    } catch (const std::system_error &) {
        // Without (more) threads the notes are read by those started, or by the caller.
    }
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_roomFree.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

bool ReadAhead::planNext(Note *note)
{
    const auto enterCategory = [&](int category, int tab) {
        m_category = category;
        m_tab = tab;
        note->firstOfCategory = true;
        if (m_plan.mode == Mode::ThisNote) {
            m_tabCount = 0;
            return;
        }
        m_tabs = tabNamesOf(m_plan.folder, category, &note->tabsError);
        // A tab list that cannot be read ends its category here: the search stops at it anyway.
        m_tabCount = note->tabsError.isEmpty() ? int(m_tabs.size()) : 0;
        note->tabs = m_tabs;
    };
    if (!m_started) {
        m_started = true;
        enterCategory(m_plan.category, m_plan.tab);
    } else if (m_tab + 1 < m_tabCount) {
        ++m_tab;
    } else if (m_plan.mode == Mode::AllCategories && m_category + 1 < m_plan.categoryCount) {
        enterCategory(m_category + 1, 0);
    } else {
        return false;
    }
    note->category = m_category;
    note->tab = m_tab;
    if (!note->firstOfCategory)
        note->tabs = m_tabs;
    return true;
}

void ReadAhead::read(Note *note, QByteArray &buffer) const
{
    note->read = Note::Read::Caller;
    if (note->category == m_plan.skipCategory && note->tab == m_plan.skipTab) {
        note->read = Note::Read::Skipped;
        return;
    }
    if (m_folderFd < 0)
        return;
    // The same name as store::NoteFileName, without building a QString for it.
    char name[32];
    std::snprintf(name, sizeof name, "%d-%d.txt", note->category, note->tab);
    // Not blocking: a pipe under a note's name must not hold a worker (the caller's reader
    // decides what such a file gives).
    const int fd = ::openat(m_folderFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            note->read = Note::Read::Missing;
        return;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > m_plan.maxBytes) {
        ::close(fd);
        return;
    }
    // One byte more than the size, so that the read after the last byte tells the end. The buffer
    // is the worker's own, used again for the next note.
    buffer.resize(qsizetype(info.st_size) + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == buffer.size()) {
            // The file grew while it was read.
            if (buffer.size() > m_plan.maxBytes) {
                ::close(fd);
                return;
            }
            buffer.resize(buffer.size() * 2);
        }
        if (m_stop.load(std::memory_order_relaxed)) {
            ::close(fd);
            return;
        }
        const ssize_t got = ::read(fd, buffer.data() + size, size_t(std::min(buffer.size() - size, ReadChunk)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return;
        }
        if (got == 0)
            break;
        size += got;
    }
    ::close(fd);
    const QByteArrayView bytes(buffer.constData(), size);
    note->read = Note::Read::Bytes;
    // A link names its file on its first line; the prefilter looks at the note's own bytes.
    const QByteArrayView firstLine = bytes.first(firstLineEnd(bytes));
    static constexpr char LinkMarker[] = "FILELINK=";
    note->mayMatch = m_filter.mayMatch(bytes) ||
                     scan::findBytes(firstLine.data(), firstLine.size(), LinkMarker, sizeof LinkMarker - 1) >= 0;
    note->lockedForm = firstLine == QByteArrayView(LockedHeader);
    // The bytes of a note that cannot match are not kept; a locked one is, to be counted or opened.
    if (!note->mayMatch && !note->lockedForm) {
        if (buffer.capacity() > KeptBuffer)
            buffer = QByteArray();
        return;
    }
    if (size > KeptBuffer) {
        buffer.truncate(size);
        note->bytes = std::move(buffer);
        buffer = QByteArray();
    } else {
        note->bytes = bytes.toByteArray();
    }
}

void ReadAhead::work()
{
    // Named, so that a look at the process's threads tells the search's readers apart.
    pthread_setname_np(pthread_self(), "search reader");
    const quint64 window = m_ring.size();
    std::vector<Note> batch;
    QByteArray buffer;
    std::unique_lock lock(m_mutex);
    while (!m_stop && !m_planDone) {
        const quint64 room = window - (m_claimed - m_consumed);
        if (room == 0 || m_bytesHeld >= m_plan.windowBytes) {
            ++m_workersWaiting;
            m_roomFree.wait(lock);
            --m_workersWaiting;
            continue;
        }
        // A few notes at a time, so that the workers and the caller meet once per batch, not per note.
        batch.clear();
        const quint64 first = m_claimed;
        for (quint64 k = 0; k < std::min<quint64>(room, Batch); ++k) {
            Note note;
            if (!planNext(&note)) {
                m_planDone = true;
                break;
            }
            batch.push_back(std::move(note));
        }
        m_claimed += batch.size();
        if (batch.empty()) {
            if (m_callerWaiting)
                m_noteReady.notify_one();
            break;
        }
        lock.unlock();
        for (Note &note : batch)
            read(&note, buffer);
        lock.lock();
        for (size_t k = 0; k < batch.size(); ++k) {
            m_bytesHeld += batch[k].bytes.size();
            Slot &slot = m_ring[(first + k) % window];
            slot.note = std::move(batch[k]);
            slot.ready = true;
        }
        if (m_callerWaiting && m_consumed >= first && m_consumed < first + batch.size())
            m_noteReady.notify_one();
    }
}

bool ReadAhead::next(Note *note)
{
    if (m_workers.empty()) {
        // No worker: the caller walks and reads on its own.
        *note = Note();
        if (!planNext(note))
            return false;
        read(note, m_callerBuffer);
        return true;
    }
    if (m_takenAt < m_taken.size()) {
        *note = std::move(m_taken[m_takenAt++]);
        return true;
    }
    m_taken.clear();
    m_takenAt = 0;
    const quint64 window = m_ring.size();
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Every note ready in order is taken at once.
        for (Slot *slot = &m_ring[m_consumed % window]; slot->ready; slot = &m_ring[m_consumed % window]) {
            m_bytesHeld -= slot->note.bytes.size();
            m_taken.push_back(std::move(slot->note));
            slot->note = Note();
            slot->ready = false;
            ++m_consumed;
        }
        if (!m_taken.empty()) {
            if (m_workersWaiting > 0)
                m_roomFree.notify_all();
            lock.unlock();
            *note = std::move(m_taken[m_takenAt++]);
            return true;
        }
        if (m_planDone && m_consumed == m_claimed)
            return false;
        if (m_workersWaiting > 0)
            m_roomFree.notify_all();
        m_callerWaiting = true;
        m_noteReady.wait(lock);
        m_callerWaiting = false;
    }
}

notes::NoteText ReadAhead::textOf(Note &note, const lang::LanguageTexts &texts, const notes::Unlock &unlock) const
{
    if (note.read == Note::Read::Caller)
        return notes::readNote(m_plan.folder, note.category, note.tab, texts, unlock, notes::Links::Follow,
                               m_plan.maxBytes, notes::Stamp::Skip,
                               [this](QByteArrayView bytes) { return m_filter.mayMatch(bytes); });
    notes::NoteText text;
    text.path = store::withTrailingSlash(m_plan.folder) + store::NoteFileName(note.category, note.tab);
    if (note.read != Note::Read::Bytes)
        return text;
    text.exists = true;
    // The verdict holds for the very bytes judged; a note opened by `unlock` is judged anew.
    const bool verdict = note.mayMatch;
    const char *judged = note.bytes.constData();
    const auto mayMatch = [&](QByteArrayView bytes) {
        return bytes.data() == judged ? verdict : m_filter.mayMatch(bytes);
    };
    return notes::noteOfBytes(std::move(text), std::move(note.bytes), m_plan.folder, texts, unlock,
                              notes::Links::Follow, m_plan.maxBytes, notes::Stamp::Skip, mayMatch);
}

} // namespace search
