#include "output/readahead.h"

#include "output/textscan.h"
#include "store/notebookfiles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace search {

namespace {

// Bytes asked of one read(2): between two of them a worker looks whether it is to stop.
constexpr qsizetype ReadChunk = qsizetype(4) << 20;

int defaultThreads()
{
    // A few readers keep the caller fed from a warm cache; more only fight over the folder.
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

void ReadAhead::read(Note *note) const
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
    // One byte more than the size, so that the read after the last byte tells the end.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            // The file grew while it was read.
            if (bytes.size() > m_plan.maxBytes) {
                ::close(fd);
                return;
            }
            bytes.resize(bytes.size() * 2);
        }
        if (m_stop.load(std::memory_order_relaxed)) {
            ::close(fd);
            return;
        }
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(std::min(bytes.size() - size, ReadChunk)));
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
    bytes.truncate(size);
    static constexpr char LinkMarker[] = "FILELINK=";
    note->mayMatch = m_filter.mayMatch(bytes) ||
                     scan::findBytes(bytes.constData(), bytes.size(), LinkMarker, sizeof LinkMarker - 1) >= 0;
    note->bytes = std::move(bytes);
    note->read = Note::Read::Bytes;
}

void ReadAhead::work()
{
    const quint64 window = m_ring.size();
    std::unique_lock lock(m_mutex);
    while (!m_stop && !m_planDone) {
        if (m_claimed - m_consumed >= window || m_bytesHeld >= m_plan.windowBytes) {
            ++m_workersWaiting;
            m_roomFree.wait(lock);
            --m_workersWaiting;
            continue;
        }
        Note note;
        if (!planNext(&note)) {
            m_planDone = true;
            if (m_callerWaiting)
                m_noteReady.notify_one();
            break;
        }
        const quint64 index = m_claimed++;
        lock.unlock();
        read(&note);
        lock.lock();
        m_bytesHeld += note.bytes.size();
        Slot &slot = m_ring[index % window];
        slot.note = std::move(note);
        slot.ready = true;
        if (m_callerWaiting && index == m_consumed)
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
        read(note);
        return true;
    }
    const quint64 window = m_ring.size();
    std::unique_lock lock(m_mutex);
    for (;;) {
        Slot &slot = m_ring[m_consumed % window];
        if (slot.ready) {
            *note = std::move(slot.note);
            slot.note = Note();
            slot.ready = false;
            m_bytesHeld -= note->bytes.size();
            ++m_consumed;
            // Workers waiting for room are woken once half the window is free, not for every note.
            if (m_workersWaiting > 0 && (m_claimed - m_consumed <= window / 2 || m_bytesHeld <= m_plan.windowBytes / 2))
                m_roomFree.notify_all();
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
