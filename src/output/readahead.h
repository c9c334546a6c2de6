// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notefile.h"
#include "output/notesearch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace search {

// The stored notes a search goes through, in its order, their files read ahead by worker threads
// while the caller searches the notes before them. The caller takes the notes one by one in the
// order of the search, so the first match found is the one the search order gives, however the
// reads finish. Only a bounded window of notes is held (a count of files and of bytes); the
// workers stop when the caller has taken the last note or the read-ahead is destroyed, which joins
// them. Workers only read bytes and run the pure byte prefilter; decoding, matching and every
// message are the caller's.
class ReadAhead
{
public:
    struct Plan
    {
        QString folder;
        int categoryCount = 0;
        Mode mode = Mode::AllCategories;
        int category = 0; // the first note: the order goes on from there as search::runStep says
        int tab = 0;
        int skipCategory = -1; // a note not to read (the shown one, searched as the editor has it)
        int skipTab = -1;
        Options options;                           // for the prefilter
        qint64 maxBytes = notes::MaxTextFileBytes; // larger files are left to the caller's reader
        int threads = 0;                           // 0: a few, by the processors there are
        int window = 64;                           // notes read ahead at most
        qsizetype windowBytes = 8 << 20;           // bytes held ahead at most (one larger note still goes)
    };

    struct Note
    {
        int category = 0;
        int tab = 0;
        // The first note of the walk in each category carries the category's tab names (or the
        // message why its tab list file could not be read).
        bool firstOfCategory = false;
        QStringList tabs;
        QString tabsError;
        enum class Read {
            Bytes,   // `bytes` holds the file
            Missing, // there is no such file
            Skipped, // the note the plan said not to read
            Caller,  // anything else (too large, not a plain file, a read error): read it yourself
        } read = Read::Caller;
        bool mayMatch = true;    // the prefilter's verdict on the bytes, a link line counting as a match
        bool lockedForm = false; // the bytes are a locked note's (its first line is "#locked")
        QByteArray bytes;        // the file's bytes, kept when they may match or are in locked form
    };

    explicit ReadAhead(Plan plan);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next note in the order of the search; false when the walk is over.
    bool next(Note *note);
    // The note's text as notes::readNote gives it (a note the prefilter rules out is not decoded),
    // from the bytes read ahead, or read now when the read-ahead left the note to the caller. Takes
    // the note's bytes. A locked note is opened with `unlock`, or stays as it is stored without one.
    notes::NoteText textOf(Note &note, const lang::LanguageTexts &texts, const notes::Unlock &unlock = {}) const;

private:
    struct Slot
    {
        Note note;
        bool ready = false;
    };

    void work();
    bool planNext(Note *note);
    void read(Note *note, QByteArray &buffer) const;

    const Plan m_plan;
    const StoredBytesFilter m_filter;
    int m_folderFd = -1;

    std::mutex m_mutex;
    std::condition_variable m_roomFree;  // workers wait for room in the window
    std::condition_variable m_noteReady; // the caller waits for its next note
    std::vector<Slot> m_ring;
    quint64 m_claimed = 0;  // notes handed to workers
    quint64 m_consumed = 0; // notes taken by the caller
    qsizetype m_bytesHeld = 0;
    bool m_planDone = false;
    std::atomic<bool> m_stop = false;
    int m_workersWaiting = 0;
    bool m_callerWaiting = false;

    // Where the walk stands (under the mutex).
    int m_category = 0;
    int m_tab = 0;
    int m_tabCount = 0;
    bool m_started = false;
    QStringList m_tabs;

    std::vector<std::thread> m_workers;
    // Notes the caller took from the window and has not asked for yet (the caller's alone).
    std::vector<Note> m_taken;
    size_t m_takenAt = 0;
    QByteArray m_callerBuffer; // the read buffer when there is no worker
};

} // namespace search
