// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/historyworker_p.h"

#include "note/notefile.h"
#include "store/filewrite.h"

namespace history {

// run() returns once stopping is set and the queue is empty, so the join finishes the jobs already
// posted. The libgit2 handles are freed after it, when no job can still use them.
HistoryStore::Worker::~Worker()
{
    {
        std::unique_lock lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_odb)
        git().odb_free(m_odb);
    if (m_repo)
        git().repository_free(m_repo);
}

// The thread starts with the first job, so an unused store costs none. Starting it under the lock
// keeps two callers from starting two.
void HistoryStore::Worker::post(std::function<void()> job)
{
    {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void HistoryStore::Worker::waitIdle()
{
    call<bool>([] { return true; });
}

bool HistoryStore::Worker::open()
{
    if (m_repo)
        return true;
    QString why;
    if (!loadLibgit2(&why))
        return fail(why);
    if (!makePrivateFolder(m_folder))
        return fail(u"%1 cannot be made"_s.arg(QDir::toNativeSeparators(m_folder)));
    // The map of tabs to their lines is written atomically: a killed write may have left its file.
    store::removeLeftTemporaries(m_folder);
    const QByteArray path = QFile::encodeName(m_folder);
    int rc = git().repository_open_ext(&m_repo, path.constData(),
                                       GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_BARE, nullptr);
    if (rc == GIT_ENOTFOUND) {
        git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
        options.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
        const QByteArray description =
            "Earlier versions and the trash of the notebook " + QFile::encodeName(m_working) + " (Quillmark)";
        options.description = description.constData();
        rc = git().repository_init_ext(&m_repo, path.constData(), &options);
    }
    if (rc < 0) {
        m_repo = nullptr;
        return fail(gitError(rc));
    }
    // Versions are written with the store's own compression level: a low level keeps the
    // record of a large note cheap.
    git_odb_backend *loose = nullptr;
    const QByteArray objects = path + "objects";
    if ((rc = git().repository_odb(&m_odb, m_repo)) < 0 ||
        (rc = git().odb_backend_loose(&loose, objects.constData(), m_compression, 0, 0, 0)) < 0 ||
        (rc = git().odb_add_backend(m_odb, loose, 100)) < 0) {
        if (m_odb)
            git().odb_free(m_odb);
        m_odb = nullptr;
        git().repository_free(m_repo);
        m_repo = nullptr;
        return fail(gitError(rc));
    }
    readMap();
    return true;
}

// Returns false so that callers can fail and return in one statement. Later failures still set
// m_failed, but the handler hears of the first one alone. It is copied under the lock and called
// outside it, so a handler may itself set another one without a deadlock.
bool HistoryStore::Worker::fail(const QString &reason)
{
    m_failed = true;
    std::function<void(const QString &)> handler;
    {
        std::unique_lock lock(m_handlerMutex);
        if (m_reported)
            return false;
        m_reported = true;
        handler = m_handler;
    }
    if (handler)
        handler(reason);
    return false;
}

bool HistoryStore::Worker::check(int rc)
{
    return rc >= 0 || fail(gitError(rc));
}

void HistoryStore::Worker::readMap()
{
    m_lines.clear();
    QFile file(m_folder + MapFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_mapDamaged = file.exists();
        return;
    }
    const QList<QByteArray> rows = file.readAll().split('\n');
    if (rows.isEmpty() || rows.first() != MapMagic) {
        m_mapDamaged = true; // the notes' lines are not known: none is found
        return;
    }
    for (const QByteArray &row : rows) {
        const QList<QByteArray> f = row.split(' ');
        if (f.size() == 2 && f[0] == "next-note")
            m_nextNote = std::max(m_nextNote, f[1].toInt());
        else if (f.size() == 2 && f[0] == "next-trash")
            m_nextTrash = std::max(m_nextTrash, f[1].toInt());
        else if (f.size() == 2 && f[0] == "step")
            m_lastStep = f[1];
        else if (f.size() == 5 && f[0] == "note") {
            Line &line = m_lines[{f[1].toInt(), f[2].toInt()}];
            line.id = f[3].toInt();
            line.hash = f[4] == "-" ? QByteArray() : f[4];
        } else if (f.size() == 4 && f[0] == "identity" && isNoteIdentity(f[3])) {
            m_lines[{f[1].toInt(), f[2].toInt()}].identity = f[3];
        }
    }
}

// The next number from `*next` whose reference the store lacks: a map that was lost or damaged
// must not make a new line or trash entry take the reference of one the store still holds.
int HistoryStore::Worker::freeNumber(int *next, const std::function<QByteArray(int)> &refOf)
{
    git_oid oid;
    while (git().reference_name_to_id(&oid, m_repo, refOf(*next).constData()) != GIT_ENOTFOUND)
        ++*next;
    return (*next)++;
}

// Written through the one atomic write, so that a map that was reported written is whole on the
// disk; one that was not leaves the old map as it was.
bool HistoryStore::Worker::saveMap()
{
    QByteArray text = MapMagic + '\n';
    text += "next-note " + QByteArray::number(m_nextNote) + '\n';
    text += "next-trash " + QByteArray::number(m_nextTrash) + '\n';
    if (!m_lastStep.isEmpty())
        text += "step " + m_lastStep + '\n';
    // The ids in rows of their own: a map written by an older program keeps its lines.
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        const QByteArray place = QByteArray::number(it.key().first) + ' ' + QByteArray::number(it.key().second);
        if (it->id >= 0)
            text += "note " + place + ' ' + QByteArray::number(it->id) + ' ' +
                    (it->hash.isEmpty() ? QByteArray("-") : it->hash) + '\n';
        if (!it->identity.isEmpty())
            text += "identity " + place + ' ' + it->identity + '\n';
    }
    QString error;
    if (!store::writeFileAtomically(m_folder + MapFileName, text, &error))
        return fail(error);
    return true;
}

bool HistoryStore::Worker::signature(Signature *out, qint64 time)
{
    return check(git().signature_new(out->out(), "Quillmark", "quillmark@localhost", git_time_t(time), 0));
}

// The tree id is set when this returns true. After a failure, blobs already written stay without a
// branch until prune().
bool HistoryStore::Worker::writeTree(const QList<std::pair<QByteArray, QByteArray>> &blobs, git_oid *tree)
{
    TreeBuilder builder;
    if (!check(git().treebuilder_new(builder.out(), m_repo, nullptr)))
        return false;
    for (const auto &[name, bytes] : blobs) {
        git_oid blob;
        // Straight to the object database: it hashes first and writes only what it lacks.
        if (!check(git().odb_write(&blob, m_odb, bytes.constData(), size_t(bytes.size()), GIT_OBJECT_BLOB)) ||
            !check(git().treebuilder_insert(nullptr, builder.get(), name.constData(), &blob, GIT_FILEMODE_BLOB)))
            return false;
    }
    return check(git().treebuilder_write(tree, builder.get()));
}

// The tree of one version: the note as one blob, or a large one as its parts.
bool HistoryStore::Worker::writeNoteTree(const QByteArray &bytes, git_oid *tree)
{
    // Notes below 1 MiB stay one blob; noteOf() tells the two forms apart by the entry's name.
    if (bytes.size() < PartsFrom)
        return writeTree({{NoteBlob, bytes}}, tree);
    QList<std::pair<QByteArray, QByteArray>> parts;
    qsizetype start = 0;
    for (qsizetype end : partEnds(bytes)) {
        // Tree entries are sorted by name, and noteOf() joins the parts in that order. The zeros
        // keep it equal to the order in the note; without them part 10 would come before part 2.
        parts.append({QByteArray::number(parts.size()).rightJustified(6, '0'), bytes.mid(start, end - start)});
        start = end;
    }
    // Hashing the parts is most of the cost; it is spread over a few threads, and only the
    // parts the store lacks are written.
    std::vector<git_oid> ids(size_t(parts.size()));
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> hashers;
    std::atomic<int> failures = 0;
    for (int k = 0; k < threads; ++k)
        hashers.emplace_back([&, k] {
            // With 4 threads and 10 parts, thread 1 hashes parts 1, 5 and 9. No two threads write
            // the same slot of `ids`, so the vector needs no lock.
            for (qsizetype i = k; i < parts.size(); i += threads)
                if (git().odb_hash(&ids[size_t(i)], parts[i].second.constData(), size_t(parts[i].second.size()),
                                   GIT_OBJECT_BLOB) < 0)
                    ++failures;
        });
    for (std::thread &t : hashers)
        t.join();
    // libgit2 keeps its last error per thread, so the hashers' own messages are out of reach here
    // and a fixed text is reported.
    if (failures > 0)
        return fail(u"a part of a note cannot be hashed"_s);
    TreeBuilder partsBuilder;
    if (!check(git().treebuilder_new(partsBuilder.out(), m_repo, nullptr)))
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        git_oid written;
        if (!git().odb_exists(m_odb, &ids[size_t(i)]) &&
            !check(git().odb_write(&written, m_odb, parts[i].second.constData(), size_t(parts[i].second.size()),
                                   GIT_OBJECT_BLOB)))
            return false;
        if (!check(git().treebuilder_insert(nullptr, partsBuilder.get(), parts[i].first.constData(), &ids[size_t(i)],
                                            GIT_FILEMODE_BLOB)))
            return false;
    }
    git_oid partsTree;
    TreeBuilder builder;
    return check(git().treebuilder_write(&partsTree, partsBuilder.get())) &&
           check(git().treebuilder_new(builder.out(), m_repo, nullptr)) &&
           check(git().treebuilder_insert(nullptr, builder.get(), PartsTree, &partsTree, GIT_FILEMODE_TREE)) &&
           check(git().treebuilder_write(tree, builder.get()));
}

// Gives the whole note or nothing: a part that cannot be read ends it without a value instead of
// shortening the text.
std::optional<QByteArray> HistoryStore::Worker::noteOf(const git_tree *tree)
{
    if (git().tree_entry_byname(tree, NoteBlob))
        return blobOf(tree, NoteBlob);
    const git_tree_entry *entry = git().tree_entry_byname(tree, PartsTree);
    Tree parts;
    if (!entry || git().tree_lookup(parts.out(), m_repo, git().tree_entry_id(entry)) != 0)
        return std::nullopt;
    QByteArray bytes;
    for (size_t i = 0; i < git().tree_entrycount(parts.get()); ++i) {
        Blob blob;
        if (git().blob_lookup(blob.out(), m_repo, git().tree_entry_id(git().tree_entry_byindex(parts.get(), i))) != 0)
            return std::nullopt;
        bytes.append(static_cast<const char *>(git().blob_rawcontent(blob.get())),
                     qsizetype(git().blob_rawsize(blob.get())));
    }
    return bytes;
}

void HistoryStore::Worker::record(int category, int tab, const QByteArray &bytes, const QByteArray &before,
                                  const QByteArray &after, Moment moment, bool replaceLast)
{
    if (!open())
        return;
    const Place place{category, tab};
    const QByteArray hashBefore = before.toHex();
    auto it = m_lines.find(place);
    // A note whose line does not end in what its file held was changed or renumbered by
    // another program: its versions start afresh rather than join another note's.
    bool fresh = it == m_lines.end() || it->id < 0 || (!it->hash.isEmpty() && it->hash != hashBefore);
    git_oid parent;
    const int found = fresh ? GIT_ENOTFOUND : git().reference_name_to_id(&parent, m_repo, noteRef(it->id).constData());
    // A damaged reference cannot be replaced: the versions go on in a line beside it, which
    // leaves it for a repair.
    if (found != 0 && found != GIT_ENOTFOUND)
        fresh = true;
    const int id = fresh ? freeNumber(&m_nextNote, &noteRef) : it->id;
    const QByteArray ref = noteRef(id);

    git_oid tree;
    if (!writeNoteTree(bytes, &tree))
        return;
    bool hasParent = !fresh && found == 0;
    if (hasParent && replaceLast) {
        Commit tip;
        if (git().commit_lookup(tip.out(), m_repo, &parent) == 0 &&
            QByteArray(git().commit_message(tip.get())).startsWith("typing")) {
            hasParent = git().commit_parentcount(tip.get()) > 0;
            if (hasParent)
                git().oid_cpy(&parent, git().commit_parent_id(tip.get(), 0));
        }
    }
    const QByteArray message = QByteArray(moment == Moment::Typing ? "typing" : "left") + "\n\nsize " +
                               QByteArray::number(bytes.size()) + "\nplace " + QByteArray::number(category) + '-' +
                               QByteArray::number(tab) + '\n';
    Signature sig;
    if (!signature(&sig, now().toSecsSinceEpoch()))
        return;
    git_oid commit;
    const git_oid *parents[] = {&parent};
    if (!check(git().commit_create_from_ids(&commit, m_repo, nullptr, sig.get(), sig.get(), nullptr,
                                            message.constData(), &tree, hasParent ? 1 : 0, parents)))
        return;
    Reference updated;
    if (!check(git().reference_create(updated.out(), m_repo, ref.constData(), &commit, 1, nullptr)))
        return;
    // The note stays the note it was at its place, whatever its line of versions.
    Line &line = m_lines[place];
    line.id = id;
    line.hash = after.toHex();
    saveMap();
    // Each line is thinned once a run, not at every save.
    if (m_thinned.insert(id).second)
        thin(id);
}

// The first-parent chain of a line, newest first, as far as it can be read. False when it cannot
// be followed to its first version: its reference or one of its versions is damaged.
bool HistoryStore::Worker::chain(int id, QList<git_oid> *commits, QList<QDateTime> *times)
{
    git_oid at;
    if (git().reference_name_to_id(&at, m_repo, noteRef(id).constData()) != 0)
        return false;
    for (;;) {
        Commit commit;
        if (git().commit_lookup(commit.out(), m_repo, &at) != 0)
            return false; // a damaged version ends the line where it stands
        commits->append(at);
        times->append(QDateTime::fromSecsSinceEpoch(git().commit_time(commit.get()), Qt::UTC));
        if (git().commit_parentcount(commit.get()) == 0)
            return true;
        git().oid_cpy(&at, git().commit_parent_id(commit.get(), 0));
    }
}

// Whether the store holds every object of a version, without reading the note's bytes.
bool HistoryStore::Worker::isWhole(const git_commit *version)
{
    Tree tree;
    if (git().commit_tree(tree.out(), version) != 0)
        return false;
    for (size_t i = 0; i < git().tree_entrycount(tree.get()); ++i) {
        const git_tree_entry *entry = git().tree_entry_byindex(tree.get(), i);
        if (git().tree_entry_type(entry) != GIT_OBJECT_TREE) {
            if (!git().odb_exists(m_odb, git().tree_entry_id(entry)))
                return false;
            continue;
        }
        Tree parts;
        if (git().tree_lookup(parts.out(), m_repo, git().tree_entry_id(entry)) != 0)
            return false;
        for (size_t k = 0; k < git().tree_entrycount(parts.get()); ++k)
            if (!git().odb_exists(m_odb, git().tree_entry_id(git().tree_entry_byindex(parts.get(), k))))
                return false;
    }
    return true;
}

// Drops the versions thinning does not keep by writing the kept ones anew as the line. The
// dropped ones stay in the store as unreferenced objects until prune() removes them. A line that
// cannot be followed to its start stays as it is.
void HistoryStore::Worker::thin(int id)
{
    QList<git_oid> commits;
    QList<QDateTime> times;
    if (!chain(id, &commits, &times))
        return;
    // When nothing is dropped, the commits keep their ids and the branch is left alone.
    const std::vector<bool> keep = versionsToKeep(times, now());
    if (std::all_of(keep.begin(), keep.end(), [](bool k) { return k; }))
        return;
    git_oid parent;
    bool hasParent = false;
    // A commit's id covers its parent's, so the kept ones are rewritten from the oldest up. For A,
    // B, C, D with C dropped, D is written anew on top of B and gets a new id; an id handed out
    // earlier may thus no longer be found after prune().
    for (qsizetype i = commits.size() - 1; i >= 0; --i) {
        if (!keep[size_t(i)])
            continue;
        Commit old;
        // Stopping here leaves the branch on the old chain.
        if (!check(git().commit_lookup(old.out(), m_repo, &commits[i])))
            return;
        git_oid rewritten;
        const git_oid *parents[] = {&parent};
        if (!check(git().commit_create_from_ids(
                &rewritten, m_repo, nullptr, git().commit_author(old.get()), git().commit_committer(old.get()), nullptr,
                git().commit_message(old.get()), git().commit_tree_id(old.get()), hasParent ? 1 : 0, parents)))
            return;
        parent = rewritten;
        hasParent = true;
    }
    Reference updated;
    // The branch moves before prune() runs, or the rewritten commits would be deleted as
    // unreachable.
    if (hasParent &&
        check(git().reference_create(updated.out(), m_repo, noteRef(id).constData(), &parent, 1, "thinned")))
        prune();
}

// Writes the newest version of the note at (category, tab) anew as its line alone; prune() then
// removes what only the earlier ones reached, the replaced versions of the Save command too.
void HistoryStore::Worker::dropEarlierVersions(int category, int tab)
{
    if (!open())
        return;
    const auto it = m_lines.constFind({category, tab});
    if (it == m_lines.cend())
        return;
    const QByteArray ref = noteRef(it->id);
    git_oid tip;
    Commit newest;
    if (git().reference_name_to_id(&tip, m_repo, ref.constData()) != 0 ||
        !check(git().commit_lookup(newest.out(), m_repo, &tip)))
        return;
    if (git().commit_parentcount(newest.get()) > 0) {
        const git_commit *c = newest.get();
        git_oid alone;
        Reference updated;
        // The same tree and message without a parent: the note's bytes do not change, so the hash
        // in the map still fits and the map needs no saving.
        if (!check(git().commit_create_from_ids(&alone, m_repo, nullptr, git().commit_author(c),
                                                git().commit_committer(c), nullptr, git().commit_message(c),
                                                git().commit_tree_id(c), 0, nullptr)) ||
            !check(
                git().reference_create(updated.out(), m_repo, ref.constData(), &alone, 1, "earlier versions dropped")))
            return;
    }
    if (!prune())
        fail(u"the earlier versions of a locked note cannot all be removed from the store"_s);
}

// Whether every reference names something and every note line has its reference: while one is
// damaged, what it reached cannot be told from what nothing reaches.
bool HistoryStore::Worker::canBeFollowed()
{
    git_oid oid;
    QDirIterator it(m_folder + u"refs"_s, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next().mid(m_folder.size());
        if (!name.endsWith(u".lock"_s) &&
            git().reference_name_to_id(&oid, m_repo, QFile::encodeName(name).constData()) != 0)
            return false;
    }
    QList<Line> lines = m_lines.values();
    if (m_aside)
        lines << *m_aside;
    return std::all_of(lines.cbegin(), lines.cend(), [&](const Line &line) {
        return line.id < 0 || git().reference_name_to_id(&oid, m_repo, noteRef(line.id).constData()) == 0;
    });
}

// Removes the loose objects no line and no trash entry reaches any more (libgit2 has no gc).
// False when some could not be read or removed.
bool HistoryStore::Worker::prune()
{
    if (!canBeFollowed())
        return false;
    std::unordered_set<std::string> reachable;
    auto keep = [&](const git_oid *oid) {
        reachable.insert(std::string(reinterpret_cast<const char *>(oid->id), GIT_OID_RAWSZ));
    };
    RefIterator refs;
    if (git().reference_iterator_new(refs.out(), m_repo) != 0)
        return false;
    git_reference *ref = nullptr;
    while (git().reference_next(&ref, refs.get()) == 0) {
        const git_oid *target = git().reference_target(ref);
        git_oid at;
        const bool direct = target != nullptr;
        if (direct)
            git().oid_cpy(&at, target);
        git().reference_free(ref);
        if (!direct)
            continue;
        for (;;) {
            Commit commit;
            if (git().commit_lookup(commit.out(), m_repo, &at) != 0)
                return false; // something cannot be read: better keep everything
            keep(&at);
            keep(git().commit_tree_id(commit.get()));
            Tree tree;
            if (git().commit_tree(tree.out(), commit.get()) != 0)
                return false;
            for (size_t i = 0; i < git().tree_entrycount(tree.get()); ++i) {
                const git_tree_entry *entry = git().tree_entry_byindex(tree.get(), i);
                keep(git().tree_entry_id(entry));
                if (git().tree_entry_type(entry) != GIT_OBJECT_TREE)
                    continue;
                Tree parts; // a large note's parts
                if (git().tree_lookup(parts.out(), m_repo, git().tree_entry_id(entry)) != 0)
                    return false;
                for (size_t k = 0; k < git().tree_entrycount(parts.get()); ++k)
                    keep(git().tree_entry_id(git().tree_entry_byindex(parts.get(), k)));
            }
            if (git().commit_parentcount(commit.get()) == 0)
                break;
            git().oid_cpy(&at, git().commit_parent_id(commit.get(), 0));
        }
    }
    Odb odb;
    if (git().repository_odb(odb.out(), m_repo) != 0)
        return false;
    std::vector<git_oid> all;
    bool removedAll = true;
    git().odb_foreach(
        odb.get(),
        [](const git_oid *id, void *payload) {
            static_cast<std::vector<git_oid> *>(payload)->push_back(*id);
            return 0;
        },
        &all);
    for (const git_oid &oid : all) {
        if (reachable.count(std::string(reinterpret_cast<const char *>(oid.id), GIT_OID_RAWSZ)))
            continue;
        const QString hex = hexOf(oid);
        const QString path = m_folder + u"objects/"_s + hex.left(2) + u'/' + hex.mid(2);
        if (!QFile::remove(path) && QFileInfo::exists(path))
            removedAll = false;
    }
    return removedAll;
}

QList<Version> HistoryStore::Worker::versions(int category, int tab, const QByteArray &current, bool *damaged)
{
    QList<Version> result;
    if (!open())
        return result;
    const auto it = m_lines.constFind({category, tab});
    if (it == m_lines.cend() || it->id < 0 || it->hash != current) {
        *damaged = m_mapDamaged && (it == m_lines.cend() || it->id < 0);
        return result;
    }
    const int id = it->id;
    thin(id);
    QList<git_oid> commits;
    QList<QDateTime> times;
    *damaged = !chain(id, &commits, &times);
    for (qsizetype i = 0; i < commits.size(); ++i) {
        Commit commit;
        if (git().commit_lookup(commit.out(), m_repo, &commits[i]) != 0) {
            *damaged = true;
            break;
        }
        if (!isWhole(commit.get()))
            *damaged = true; // listed: choosing it says it cannot be read
        Version v;
        v.id = hexOf(commits[i]);
        v.time = times[i];
        const QByteArray message(git().commit_message(commit.get()));
        v.moment = message.startsWith("typing") ? Moment::Typing : Moment::Left;
        const qsizetype at = message.indexOf("\nsize ");
        v.size = at < 0 ? 0 : message.mid(at + 6, message.indexOf('\n', at + 6) - at - 6).toLongLong();
        result << v;
    }
    return result;
}

std::optional<QByteArray> HistoryStore::Worker::blobOf(const git_tree *tree, const char *name)
{
    const git_tree_entry *entry = git().tree_entry_byname(tree, name);
    Blob blob;
    if (!entry || git().blob_lookup(blob.out(), m_repo, git().tree_entry_id(entry)) != 0)
        return std::nullopt;
    // The bytes are copied because libgit2's buffer goes with the blob at the return.
    return QByteArray(static_cast<const char *>(git().blob_rawcontent(blob.get())),
                      qsizetype(git().blob_rawsize(blob.get())));
}

// Takes the hex id that versions() gives. A malformed or unknown one yields nothing and does not
// count as a failure of the store.
std::optional<QByteArray> HistoryStore::Worker::versionBytes(const QString &versionId)
{
    git_oid oid;
    Commit commit;
    Tree tree;
    if (!open() || git().oid_fromstr(&oid, versionId.toLatin1().constData()) != 0 ||
        git().commit_lookup(commit.out(), m_repo, &oid) != 0 || git().commit_tree(tree.out(), commit.get()) != 0)
        return std::nullopt;
    return noteOf(tree.get());
}

void HistoryStore::Worker::remap(const std::function<std::optional<Place>(Place)> &newPlace,
                                 const QList<std::pair<Place, QByteArray>> &identities)
{
    if (!open())
        return;
    QMap<Place, Line> moved;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        if (const std::optional<Place> to = newPlace(it.key()))
            moved[*to] = *it;
    }
    for (const auto &[at, id] : identities)
        if (isNoteIdentity(id))
            moved[at].identity = id;
    m_lines = moved;
    saveMap();
}

void HistoryStore::Worker::putInTrash(TrashEntry entry)
{
    if (!open())
        return;
    QByteArray text = "kind " + QByteArray(entry.kind == TrashEntry::Kind::Tab ? "tab" : "category") + '\n';
    text += "category " + QUrl::toPercentEncoding(entry.categoryEntry) + '\n';
    text += "number " + QByteArray::number(entry.categoryNumber) + '\n';
    QList<std::pair<QByteArray, QByteArray>> blobs;
    for (qsizetype i = 0; i < entry.notes.size(); ++i) {
        TrashNote &note = entry.notes[i];
        // The note keeps its line of versions when the line ends in what the file held (the
        // hash of the window's file stamps).
        const auto line = m_lines.constFind({entry.categoryNumber, note.tab});
        const QByteArray hash = note.hasFile ? notes::FileStamp::hashOf(note.bytes).toHex() : QByteArray();
        const int id = entry.keepsLines && line != m_lines.cend() && line->hash == hash ? line->id : -1;
        text += "note " + QByteArray::number(note.tab) + ' ' + QByteArray::number(id) + ' ' +
                (note.hasFile ? "1 " : "0 ") + QUrl::toPercentEncoding(note.tabName) + '\n';
        // The note keeps its id unless its tab stays (emptied), which keeps it instead.
        if (entry.keepsLines && line != m_lines.cend() && !line->identity.isEmpty())
            text += "identity " + QByteArray::number(i) + ' ' + line->identity + '\n';
        if (note.hasFile)
            blobs.append({"note-" + QByteArray::number(i), note.bytes});
    }
    blobs.append({EntryBlob, text});
    git_oid tree;
    if (!writeTree(blobs, &tree))
        return;
    Signature sig;
    if (!signature(&sig, entry.time.isValid() ? entry.time.toSecsSinceEpoch() : now().toSecsSinceEpoch()))
        return;
    const QByteArray message = "trash\n\n" + text;
    git_oid commit;
    if (!check(git().commit_create_from_ids(&commit, m_repo, nullptr, sig.get(), sig.get(), nullptr,
                                            message.constData(), &tree, 0, nullptr)))
        return;
    const QString id = QString::number(freeNumber(&m_nextTrash, [](int n) { return trashRef(QString::number(n)); }));
    Reference ref;
    if (check(git().reference_create(ref.out(), m_repo, trashRef(id).constData(), &commit, 0, nullptr)))
        saveMap();
}

std::optional<TrashEntry> HistoryStore::Worker::readTrash(const QString &id, bool withBytes)
{
    git_oid oid;
    Commit commit;
    Tree tree;
    if (git().reference_name_to_id(&oid, m_repo, trashRef(id).constData()) != 0 ||
        git().commit_lookup(commit.out(), m_repo, &oid) != 0 || git().commit_tree(tree.out(), commit.get()) != 0)
        return std::nullopt;
    const std::optional<QByteArray> text = blobOf(tree.get(), EntryBlob);
    if (!text)
        return std::nullopt;
    TrashEntry entry;
    entry.id = id;
    entry.time = QDateTime::fromSecsSinceEpoch(git().commit_time(commit.get()), Qt::UTC);
    for (const QByteArray &row : text->split('\n')) {
        const QList<QByteArray> f = row.split(' ');
        if (f.size() == 2 && f[0] == "kind")
            entry.kind = f[1] == "category" ? TrashEntry::Kind::Category : TrashEntry::Kind::Tab;
        else if (f.size() == 2 && f[0] == "category")
            entry.categoryEntry = QUrl::fromPercentEncoding(f[1]);
        else if (f.size() == 2 && f[0] == "number")
            entry.categoryNumber = f[1].toInt();
        else if (f.size() == 5 && f[0] == "note") {
            TrashNote note;
            note.tab = f[1].toInt();
            note.noteId = f[2].toInt();
            note.hasFile = f[3] == "1";
            note.tabName = QUrl::fromPercentEncoding(f[4]);
            if (note.hasFile && withBytes) {
                const std::optional<QByteArray> bytes =
                    blobOf(tree.get(), QByteArray("note-" + QByteArray::number(entry.notes.size())).constData());
                if (!bytes)
                    return std::nullopt; // never bring a note back short of its text
                note.bytes = *bytes;
            }
            entry.notes << note;
        } else if (f.size() == 3 && f[0] == "identity" && isNoteIdentity(f[2])) {
            const int i = f[1].toInt();
            if (i >= 0 && i < entry.notes.size())
                entry.notes[i].identity = f[2];
        }
    }
    return entry;
}

QList<TrashEntry> HistoryStore::Worker::trash()
{
    QList<TrashEntry> entries;
    RefIterator refs;
    if (!open() || git().reference_iterator_glob_new(refs.out(), m_repo, "refs/heads/trash/*") != 0)
        return entries;
    const char *name = nullptr;
    while (git().reference_next_name(&name, refs.get()) == 0) {
        // refs/heads/trash/12 gives 12. An entry that cannot be read is left out, and the others
        // are still listed.
        const QString id = QString::fromUtf8(name).section(u'/', 3);
        if (std::optional<TrashEntry> entry = readTrash(id, false))
            entries << *entry;
    }
    // Commit times are whole seconds, so entries deleted within the same second are ordered by
    // number; compared as numbers, 10 stands before 9.
    std::sort(entries.begin(), entries.end(), [](const TrashEntry &a, const TrashEntry &b) {
        return a.time != b.time ? a.time > b.time : a.id.toInt() > b.id.toInt();
    });
    return entries;
}

void HistoryStore::Worker::restored(const QString &trashId, const QList<Placement> &placements)
{
    if (!open())
        return;
    check(git().reference_remove(m_repo, trashRef(trashId).constData()));
    for (const Placement &p : placements) {
        if (p.noteId >= 0 || !p.identity.isEmpty())
            m_lines[{p.category, p.tab}] = Line{p.noteId, p.noteId >= 0 ? p.hash.toHex() : QByteArray(), p.identity};
        else
            m_lines.remove({p.category, p.tab});
    }
    saveMap();
}

std::optional<QMap<Place, QByteArray>> HistoryStore::Worker::noteIdentities()
{
    if (!open())
        return std::nullopt;
    // The notes as the lists on disk give them; nothing is written into the notebook.
    store::ListFile categories;
    if (!store::readListFile(m_working + store::CategoryListFile, &categories, nullptr))
        return std::nullopt;
    const qsizetype categoryCount = categories.fromFile ? categories.entries.size() : 1;
    QMap<Place, QByteArray> ids;
    std::set<QByteArray> taken;
    bool changed = false;
    for (int c = 0; c < categoryCount; ++c) {
        store::ListFile tabs;
        if (!store::readListFile(m_working + store::TabListFileName(c), &tabs, nullptr))
            return std::nullopt;
        for (int t = 0; t < tabs.entries.size(); ++t) {
            Line &line = m_lines[{c, t}];
            // An id is one note's alone: a second note found with it (a map put together by
            // hand, say) takes a fresh one.
            if (line.identity.isEmpty() || !taken.insert(line.identity).second) {
                line.identity = newNoteIdentity();
                taken.insert(line.identity);
                changed = true;
            }
            ids[{c, t}] = line.identity;
        }
    }
    if (changed && !saveMap())
        return std::nullopt;
    return ids;
}

void HistoryStore::Worker::run()
{
    for (;;) {
        // Declared inside the loop, so a finished job and the bytes it holds are released before
        // the next wait.
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopped with nothing left to do
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs outside the lock, so post() does not wait for a long job.
        job();
    }
}

} // namespace history
