// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The store's thread and everything it does to the repository. Private to the store's own files.

#include "history/gitobjects_p.h"

namespace history {

class HistoryStore::Worker
{
public:
    // Only copies the two paths: no thread starts and no repository is opened here.
    Worker(const QString &working, const QString &folder)
        : m_working(working)
        , m_folder(folder)
    {}
    // Destroying a std::thread that is still joinable terminates the program, so m_thread must be
    // joined before this body ends.
    ~Worker();

    // Runs `job` on the store's thread after the jobs before it.
    void post(std::function<void()> job);

    // Never use this from a job: the store's thread would wait for a job queued behind the one it
    // is running. R cannot be void, since the job's result is passed to set_value().
    template<typename R> R call(std::function<R()> job)
    {
        std::promise<R> promise;
        std::future<R> result = promise.get_future();
        // Capturing by reference works because get() below keeps this frame, and so `promise` and
        // `job`, alive until the value is set.
        post([&] { promise.set_value(job()); });
        return result.get();
    }

    void waitIdle();

    // --- on the store's thread only ---

    // Loads libgit2 and opens (or makes) the repository, once; false, reported, when it cannot.
    bool open();
    bool fail(const QString &reason);
    bool check(int rc);
    void readMap();
    bool saveMap();
    int freeNumber(int *next, const std::function<QByteArray(int)> &refOf);

    bool signature(Signature *out, qint64 time);
    bool writeTree(const QList<std::pair<QByteArray, QByteArray>> &blobs, git_oid *tree);
    bool writeNoteTree(const QByteArray &bytes, git_oid *tree);
    // An empty optional differs from one holding an empty array, so test the optional itself, not
    // the length of the bytes.
    std::optional<QByteArray> noteOf(const git_tree *tree);
    std::optional<QByteArray> blobOf(const git_tree *tree, const char *name);

    void record(int category, int tab, const QByteArray &bytes, const QByteArray &before, const QByteArray &after,
                Moment moment, bool replaceLast);
    bool chain(int id, QList<git_oid> *commits, QList<QDateTime> *times);
    bool isWhole(const git_commit *version);
    void thin(int id);
    void dropEarlierVersions(int category, int tab);
    bool canBeFollowed();
    bool prune();
    QList<Version> versions(int category, int tab, const QByteArray &current, bool *damaged);
    std::optional<QByteArray> versionBytes(const QString &versionId);

    // The ids of `identities` are given with the same write of the map as the moves.
    void remap(const std::function<std::optional<Place>(Place)> &newPlace,
               const QList<std::pair<Place, QByteArray>> &identities = {});
    void putInTrash(TrashEntry entry);
    std::optional<TrashEntry> readTrash(const QString &id, bool withBytes);
    QList<TrashEntry> trash();
    void restored(const QString &trashId, const QList<Placement> &placements);
    std::optional<QMap<Place, QByteArray>> noteIdentities();

    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    // Both paths are const, so any thread may read them without a lock.
    const QString m_working;
    const QString m_folder;
    std::function<QDateTime()> m_clock;
    int m_compression = 1;
    std::atomic<bool> m_failed = false;
    std::mutex m_handlerMutex;
    bool m_reported = false;
    std::function<void(const QString &)> m_handler;

    git_repository *m_repo = nullptr;
    git_odb *m_odb = nullptr;
    QMap<Place, Line> m_lines;
    std::optional<Line> m_aside;
    int m_nextNote = 1;
    int m_nextTrash = 1;
    bool m_mapDamaged = false; // the map of the notes' lines was there but could not be read
    QByteArray m_lastStep;     // the last renumbering followed, saved with the map
    std::set<int> m_thinned;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace history
