// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/historystore.h"

#include "history/historyworker_p.h"

#include "settings/workingfolderrules.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace history {

QString historyRoot()
{
    return folders::userDataFolder() + u"history/"_s;
}

QString storeFolderFor(const QString &workingFolder)
{
    // A folder reached through a symbolic link gets the same store as its target. One that does
    // not exist has no canonical path, so its absolute path is hashed instead.
    const QFileInfo info(workingFolder);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    return historyRoot() + QString::fromLatin1(hash.toHex().left(32)) + u'/';
}

std::vector<bool> versionsToKeep(const QList<QDateTime> &newestFirst, const QDateTime &now)
{
    constexpr qint64 Day = 24 * 3600;
    std::vector<bool> keep(size_t(newestFirst.size()), false);
    std::set<qint64> days;
    std::set<qint64> weeks;
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        // A version dated later than now, as after the clock was set back, counts as just
        // recorded.
        const qint64 age = std::max<qint64>(0, newestFirst[i].secsTo(now));
        bool first = true;
        // Days and weeks are counted back from now, not by the calendar: ages of 25 and 47 hours
        // both fall in day 1, so the newer one alone is kept; 31 and 34 days both fall in week 4,
        // while 35 days opens week 5. The first of a group is its newest because the list comes
        // newest first.
        if (age >= 31 * Day)
            first = weeks.insert(age / (7 * Day)).second;
        else if (age >= Day)
            first = days.insert(age / Day).second;
        keep[size_t(i)] = i == 0 || first;
    }
    return keep;
}

QByteArray newNoteIdentity()
{
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    return QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex();
}

bool isNoteIdentity(QByteArrayView id)
{
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The worker appends names straight to its folder, so the path must end in a slash.
HistoryStore::HistoryStore(const QString &workingFolder, const QString &storeFolder)
    : m_worker(std::make_unique<Worker>(workingFolder, storeFolder.isEmpty() ? storeFolderFor(workingFolder)
                                                                             : store::withTrailingSlash(storeFolder)))
{}

// Destroying the unique_ptr needs the complete Worker, which the public header only declares.
HistoryStore::~HistoryStore() = default;

QString HistoryStore::workingFolder() const
{
    return m_worker->m_working;
}

QString HistoryStore::storeFolder() const
{
    return m_worker->m_folder;
}

// Set under its own mutex instead of through the queue. fail() marks the first failure as reported
// even when there is no handler yet, so set it before the first call that opens the store.
void HistoryStore::setFailureHandler(std::function<void(const QString &)> handler)
{
    std::unique_lock lock(m_worker->m_handlerMutex);
    m_worker->m_handler = std::move(handler);
}

void HistoryStore::setClock(std::function<QDateTime()> clock)
{
    m_worker->post([w = m_worker.get(), clock = std::move(clock)] { w->m_clock = clock; });
}

// open() hands the level to libgit2 once, so post it before the first call that opens the store.
void HistoryStore::setCompressionLevel(int level)
{
    m_worker->post([w = m_worker.get(), level] { w->m_compression = std::clamp(level, 0, 9); });
}

void HistoryStore::record(int category, int tab, const QByteArray &bytes, const QByteArray &before,
                          const QByteArray &after, Moment moment, bool replaceLast)
{
    m_worker->post([=, w = m_worker.get()] { w->record(category, tab, bytes, before, after, moment, replaceLast); });
}

// With tab 2 removed, tabs 3 and 4 become 2 and 3. Post putInTrash() first: it looks the line up
// at the old place.
void HistoryStore::tabRemoved(int category, int tab)
{
    m_worker->post([=, w = m_worker.get()] {
        w->remap([=](Place p) -> std::optional<Place> {
            if (p.first != category || p.second < tab)
                return p;
            if (p.second == tab)
                return std::nullopt;
            return Place{category, p.second - 1};
        });
    });
}

void HistoryStore::tabsSwapped(int category, int a, int b)
{
    m_worker->post([=, w = m_worker.get()] {
        w->remap([=](Place p) -> std::optional<Place> {
            if (p.first == category && p.second == a)
                return Place{category, b};
            if (p.first == category && p.second == b)
                return Place{category, a};
            return p;
        });
    });
}

// The lines of the removed category lose their place but keep their branch, so a trash entry can
// still name them.
void HistoryStore::categoryRemoved(int category)
{
    m_worker->post([=, w = m_worker.get()] {
        w->remap([=](Place p) -> std::optional<Place> {
            if (p.first < category)
                return p;
            if (p.first == category)
                return std::nullopt;
            return Place{p.first - 1, p.second};
        });
    });
}

void HistoryStore::renumbered(const QByteArray &stepId,
                              const std::function<std::optional<std::pair<int, int>>(int, int)> &newPlace,
                              const QList<std::pair<Place, QByteArray>> &identities)
{
    m_worker->post([=, w = m_worker.get()] {
        if (!w->open() || (!stepId.isEmpty() && w->m_lastStep == stepId))
            return;
        w->m_lastStep = stepId;
        w->remap([&](Place p) -> std::optional<Place> { return newPlace(p.first, p.second); }, identities);
    });
}

void HistoryStore::noteSetAside(int category, int tab)
{
    m_worker->post([=, w = m_worker.get()] {
        if (!w->open())
            return;
        w->m_aside = w->m_lines.take({category, tab});
        if (w->m_aside->id < 0 && w->m_aside->identity.isEmpty())
            w->m_aside.reset();
        w->saveMap();
    });
}

void HistoryStore::noteTakenBack(int category, int tab)
{
    m_worker->post([=, w = m_worker.get()] {
        if (!w->open())
            return;
        // With nothing held, a line standing at the target place is removed, so the note cannot
        // inherit another note's versions.
        if (w->m_aside)
            w->m_lines[{category, tab}] = *w->m_aside;
        else
            w->m_lines.remove({category, tab});
        w->m_aside.reset();
        w->saveMap();
    });
}

void HistoryStore::dropEarlierVersions(int category, int tab)
{
    m_worker->post([=, w = m_worker.get()] { w->dropEarlierVersions(category, tab); });
}

void HistoryStore::putInTrash(const TrashEntry &entry)
{
    m_worker->post([entry, w = m_worker.get()] { w->putInTrash(entry); });
}

void HistoryStore::restored(const QString &trashId, const QList<Placement> &placements)
{
    m_worker->post([=, w = m_worker.get()] { w->restored(trashId, placements); });
}

void HistoryStore::waitIdle()
{
    m_worker->waitIdle();
}

int HistoryStore::noteIdAt(int category, int tab, QByteArray *hash)
{
    const Line line = m_worker->call<Line>([=, w = m_worker.get()] {
        return w->open() ? w->m_lines.value({category, tab}) : Line{};
    });
    // Lines keep their hashes as hex text, while callers work with raw digests.
    if (hash)
        *hash = QByteArray::fromHex(line.hash);
    return line.id;
}

QList<Version> HistoryStore::versions(int category, int tab, const QByteArray &current, bool *damaged)
{
    bool broken = false;
    QList<Version> result = m_worker->call<QList<Version>>(
        [=, &broken, w = m_worker.get()] { return w->versions(category, tab, current.toHex(), &broken); });
    if (damaged)
        *damaged = broken;
    return result;
}

std::optional<QByteArray> HistoryStore::versionBytes(const QString &versionId)
{
    return m_worker->call<std::optional<QByteArray>>([=, w = m_worker.get()] { return w->versionBytes(versionId); });
}

QList<TrashEntry> HistoryStore::trash()
{
    return m_worker->call<QList<TrashEntry>>([w = m_worker.get()] { return w->trash(); });
}

std::optional<TrashEntry> HistoryStore::trashEntry(const QString &id)
{
    // readTrash() expects an open store; `true` asks for the notes' bytes too.
    return m_worker->call<std::optional<TrashEntry>>(
        [=, w = m_worker.get()] { return w->open() ? w->readTrash(id, true) : std::nullopt; });
}

qint64 HistoryStore::sizeOnDisk()
{
    // Adds up file sizes without opening the store, so a folder that was not made yet counts 0.
    return m_worker->call<qint64>([w = m_worker.get()] {
        qint64 total = 0;
        QDirIterator it(w->m_folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
        return total;
    });
}

std::optional<QMap<Place, QByteArray>> HistoryStore::noteIdentities()
{
    return m_worker->call<std::optional<QMap<Place, QByteArray>>>([w = m_worker.get()] { return w->noteIdentities(); });
}

// Does not wait for the queue: call waitIdle() first for an answer that covers the calls already
// posted.
bool HistoryStore::failed()
{
    return m_worker->m_failed;
}

} // namespace history
