#include "history/historystore.h"

#include "LoadVal/workingfolderrules.h"
#include "store/notebookfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimeZone>
#include <QUrl>

#include <git2.h>
#include <git2/sys/commit.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace history {

namespace {

// libgit2 keeps global state: set up once for the process, with no configuration of the user's
// own git read (nothing there is meant for this store).
void ensureLibgit2()
{
    static const bool ready = [] {
        git_libgit2_init();
        for (int level :
             {GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_PROGRAMDATA})
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, "");
        // The store writes every object it names itself; checking each named object again on
        // every commit would read them back for nothing.
        git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
        std::atexit([] { git_libgit2_shutdown(); });
        return true;
    }();
    (void)ready;
}

QString gitError(int code)
{
    const git_error *e = git_error_last();
    return e && e->message ? QString::fromUtf8(e->message) : u"libgit2 error %1"_s.arg(code);
}

// Owns one libgit2 object and frees it with its own function.
template<typename T, void (*Free)(T *)> class Owned
{
public:
    Owned() = default;
    ~Owned()
    {
        if (m_p)
            Free(m_p);
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    T **out() { return &m_p; }
    T *get() const { return m_p; }

private:
    T *m_p = nullptr;
};
using Commit = Owned<git_commit, git_commit_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Blob = Owned<git_blob, git_blob_free>;
using Reference = Owned<git_reference, git_reference_free>;
using Signature = Owned<git_signature, git_signature_free>;
using TreeBuilder = Owned<git_treebuilder, git_treebuilder_free>;
using Odb = Owned<git_odb, git_odb_free>;
using RefIterator = Owned<git_reference_iterator, git_reference_iterator_free>;

const char NoteBlob[] = "note";
const char EntryBlob[] = "entry";
const char PartsTree[] = "parts";
const QString MapFileName = u"quillmark-notes"_s;
const QByteArray MapMagic = "quillmark history map 1";

QByteArray noteRef(int id)
{
    return "refs/heads/note/" + QByteArray::number(id);
}

QByteArray trashRef(const QString &id)
{
    return "refs/heads/trash/" + id.toUtf8();
}

QString hexOf(const git_oid &oid)
{
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, &oid);
    return QString::fromLatin1(hex);
}

bool makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

// A large note is stored in parts cut where its content says (a rolling hash over the bytes), so
// that an edit changes one or two parts and every other part is one the store already holds: it
// is neither compressed nor written again.
constexpr qsizetype PartsFrom = qsizetype(1) << 20;
constexpr qsizetype MinPart = qsizetype(64) << 10;
constexpr qsizetype MaxPart = qsizetype(1) << 20;
// The top bits of the hash, which hang on the last 64 bytes (the low ones only on the last few).
constexpr quint64 PartMask = ~quint64(0) << 46; // about 256 KiB a part

const std::array<quint64, 256> &gearTable()
{
    static const std::array<quint64, 256> table = [] {
        std::array<quint64, 256> t{};
        quint64 x = 0x9E3779B97F4A7C15ull;
        for (quint64 &v : t) {
            x += 0x9E3779B97F4A7C15ull;
            quint64 z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            v = z ^ (z >> 31);
        }
        return t;
    }();
    return table;
}

// Where the parts of `bytes` end.
QList<qsizetype> partEnds(QByteArrayView bytes)
{
    const std::array<quint64, 256> &gear = gearTable();
    QList<qsizetype> ends;
    qsizetype start = 0;
    quint64 h = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        h = (h << 1) + gear[uchar(bytes[i])];
        const qsizetype length = i + 1 - start;
        if ((length >= MinPart && (h & PartMask) == 0) || length >= MaxPart) {
            ends << i + 1;
            start = i + 1;
            h = 0;
        }
    }
    if (start < bytes.size())
        ends << bytes.size();
    return ends;
}

struct Line
{
    int id = -1;
    QByteArray hash; // of the last version recorded
};
using Place = std::pair<int, int>;

} // namespace

QString historyRoot()
{
    return folders::userDataFolder() + u"history/"_s;
}

QString storeFolderFor(const QString &workingFolder)
{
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
        const qint64 age = std::max<qint64>(0, newestFirst[i].secsTo(now));
        bool first = true;
        if (age >= 31 * Day)
            first = weeks.insert(age / (7 * Day)).second;
        else if (age >= Day)
            first = days.insert(age / Day).second;
        keep[size_t(i)] = i == 0 || first;
    }
    return keep;
}

class HistoryStore::Worker
{
public:
    Worker(const QString &working, const QString &folder)
        : m_working(working)
        , m_folder(folder)
    {}

    ~Worker()
    {
        {
            std::unique_lock lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        if (m_odb)
            git_odb_free(m_odb);
        if (m_repo)
            git_repository_free(m_repo);
    }

    void post(std::function<void()> job)
    {
        {
            std::unique_lock lock(m_mutex);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_all();
    }

    template<typename R> R call(std::function<R()> job)
    {
        std::promise<R> promise;
        std::future<R> result = promise.get_future();
        post([&] { promise.set_value(job()); });
        return result.get();
    }

    void waitIdle()
    {
        call<bool>([] { return true; });
    }

    // --- on the store's thread only ---

    bool open()
    {
        if (m_repo)
            return true;
        ensureLibgit2();
        if (!makePrivateFolder(m_folder))
            return fail(u"%1 cannot be made"_s.arg(QDir::toNativeSeparators(m_folder)));
        const QByteArray path = QFile::encodeName(m_folder);
        int rc = git_repository_open_ext(&m_repo, path.constData(),
                                         GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_BARE, nullptr);
        if (rc == GIT_ENOTFOUND) {
            git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
            options.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
            const QByteArray description =
                "Earlier versions and the trash of the notebook " + QFile::encodeName(m_working) + " (Quillmark)";
            options.description = description.constData();
            rc = git_repository_init_ext(&m_repo, path.constData(), &options);
        }
        if (rc < 0) {
            m_repo = nullptr;
            return fail(gitError(rc));
        }
        // Versions are written with the store's own compression level: a low level keeps the
        // record of a large note cheap.
        git_odb_backend *loose = nullptr;
        const QByteArray objects = path + "objects";
        if ((rc = git_repository_odb(&m_odb, m_repo)) < 0 ||
            (rc = git_odb_backend_loose(&loose, objects.constData(), m_compression, 0, 0, 0)) < 0 ||
            (rc = git_odb_add_backend(m_odb, loose, 100)) < 0) {
            if (m_odb)
                git_odb_free(m_odb);
            m_odb = nullptr;
            git_repository_free(m_repo);
            m_repo = nullptr;
            return fail(gitError(rc));
        }
        readMap();
        return true;
    }

    bool fail(const QString &reason)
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

    bool check(int rc) { return rc >= 0 || fail(gitError(rc)); }

    void readMap()
    {
        m_lines.clear();
        QFile file(m_folder + MapFileName);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> rows = file.readAll().split('\n');
        if (rows.isEmpty() || rows.first() != MapMagic)
            return;
        for (const QByteArray &row : rows) {
            const QList<QByteArray> f = row.split(' ');
            if (f.size() == 2 && f[0] == "next-note")
                m_nextNote = std::max(m_nextNote, f[1].toInt());
            else if (f.size() == 2 && f[0] == "next-trash")
                m_nextTrash = std::max(m_nextTrash, f[1].toInt());
            else if (f.size() == 5 && f[0] == "note")
                m_lines[{f[1].toInt(), f[2].toInt()}] = Line{f[3].toInt(), f[4] == "-" ? QByteArray() : f[4]};
        }
    }

    // Written through a new file renamed over the old one. Not synced: a map lost in a crash
    // only starts fresh lines of versions, as a note whose line does not end in its file does.
    bool saveMap()
    {
        QByteArray text = MapMagic + '\n';
        text += "next-note " + QByteArray::number(m_nextNote) + '\n';
        text += "next-trash " + QByteArray::number(m_nextTrash) + '\n';
        for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
            text += "note " + QByteArray::number(it.key().first) + ' ' + QByteArray::number(it.key().second) + ' ' +
                    QByteArray::number(it->id) + ' ' + (it->hash.isEmpty() ? QByteArray("-") : it->hash) + '\n';
        const QString path = m_folder + MapFileName;
        QFile file(path + u".new"_s);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
            !file.flush()) {
            file.remove();
            return fail(u"%1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        file.close();
        if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
            file.remove();
            return fail(u"%1 cannot be replaced"_s.arg(QDir::toNativeSeparators(path)));
        }
        return true;
    }

    bool signature(Signature *out, qint64 time)
    {
        return check(git_signature_new(out->out(), "Quillmark", "quillmark@localhost", git_time_t(time), 0));
    }

    bool writeTree(const QList<std::pair<QByteArray, QByteArray>> &blobs, git_oid *tree)
    {
        TreeBuilder builder;
        if (!check(git_treebuilder_new(builder.out(), m_repo, nullptr)))
            return false;
        for (const auto &[name, bytes] : blobs) {
            git_oid blob;
            // Straight to the object database: it hashes first and writes only what it lacks.
            if (!check(git_odb_write(&blob, m_odb, bytes.constData(), size_t(bytes.size()), GIT_OBJECT_BLOB)) ||
                !check(git_treebuilder_insert(nullptr, builder.get(), name.constData(), &blob, GIT_FILEMODE_BLOB)))
                return false;
        }
        return check(git_treebuilder_write(tree, builder.get()));
    }

    // The tree of one version: the note as one blob, or a large one as its parts.
    bool writeNoteTree(const QByteArray &bytes, git_oid *tree)
    {
        if (bytes.size() < PartsFrom)
            return writeTree({{NoteBlob, bytes}}, tree);
        QList<std::pair<QByteArray, QByteArray>> parts;
        qsizetype start = 0;
        for (qsizetype end : partEnds(bytes)) {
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
                for (qsizetype i = k; i < parts.size(); i += threads)
                    if (git_odb_hash(&ids[size_t(i)], parts[i].second.constData(), size_t(parts[i].second.size()),
                                     GIT_OBJECT_BLOB) < 0)
                        ++failures;
            });
        for (std::thread &t : hashers)
            t.join();
        if (failures > 0)
            return fail(u"a part of a note cannot be hashed"_s);
        TreeBuilder partsBuilder;
        if (!check(git_treebuilder_new(partsBuilder.out(), m_repo, nullptr)))
            return false;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            git_oid written;
            if (!git_odb_exists(m_odb, &ids[size_t(i)]) &&
                !check(git_odb_write(&written, m_odb, parts[i].second.constData(), size_t(parts[i].second.size()),
                                     GIT_OBJECT_BLOB)))
                return false;
            if (!check(git_treebuilder_insert(nullptr, partsBuilder.get(), parts[i].first.constData(), &ids[size_t(i)],
                                              GIT_FILEMODE_BLOB)))
                return false;
        }
        git_oid partsTree;
        TreeBuilder builder;
        return check(git_treebuilder_write(&partsTree, partsBuilder.get())) &&
               check(git_treebuilder_new(builder.out(), m_repo, nullptr)) &&
               check(git_treebuilder_insert(nullptr, builder.get(), PartsTree, &partsTree, GIT_FILEMODE_TREE)) &&
               check(git_treebuilder_write(tree, builder.get()));
    }

    std::optional<QByteArray> noteOf(const git_tree *tree)
    {
        if (git_tree_entry_byname(tree, NoteBlob))
            return blobOf(tree, NoteBlob);
        const git_tree_entry *entry = git_tree_entry_byname(tree, PartsTree);
        Tree parts;
        if (!entry || git_tree_lookup(parts.out(), m_repo, git_tree_entry_id(entry)) != 0)
            return std::nullopt;
        QByteArray bytes;
        for (size_t i = 0; i < git_tree_entrycount(parts.get()); ++i) {
            Blob blob;
            if (git_blob_lookup(blob.out(), m_repo, git_tree_entry_id(git_tree_entry_byindex(parts.get(), i))) != 0)
                return std::nullopt;
            bytes.append(static_cast<const char *>(git_blob_rawcontent(blob.get())),
                         qsizetype(git_blob_rawsize(blob.get())));
        }
        return bytes;
    }

    void record(int category, int tab, const QByteArray &bytes, const QByteArray &before, const QByteArray &after,
                Moment moment, bool replaceLast)
    {
        if (!open())
            return;
        const Place place{category, tab};
        const QByteArray hashBefore = before.toHex();
        auto it = m_lines.find(place);
        // A note whose line does not end in what its file held was changed or renumbered by
        // another program: its versions start afresh rather than join another note's.
        const bool fresh = it == m_lines.end() || (!it->hash.isEmpty() && it->hash != hashBefore);
        const int id = fresh ? m_nextNote++ : it->id;
        const QByteArray ref = noteRef(id);

        git_oid tree;
        if (!writeNoteTree(bytes, &tree))
            return;
        git_oid parent;
        bool hasParent = !fresh && git_reference_name_to_id(&parent, m_repo, ref.constData()) == 0;
        if (hasParent && replaceLast) {
            Commit tip;
            if (git_commit_lookup(tip.out(), m_repo, &parent) == 0 &&
                QByteArray(git_commit_message(tip.get())).startsWith("typing")) {
                hasParent = git_commit_parentcount(tip.get()) > 0;
                if (hasParent)
                    git_oid_cpy(&parent, git_commit_parent_id(tip.get(), 0));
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
        if (!check(git_commit_create_from_ids(&commit, m_repo, nullptr, sig.get(), sig.get(), nullptr,
                                              message.constData(), &tree, hasParent ? 1 : 0, parents)))
            return;
        Reference updated;
        if (!check(git_reference_create(updated.out(), m_repo, ref.constData(), &commit, 1, nullptr)))
            return;
        m_lines[place] = Line{id, after.toHex()};
        saveMap();
        // Each line is thinned once a run, not at every save.
        if (m_thinned.insert(id).second)
            thin(id);
    }

    // The first-parent chain of a line, newest first.
    bool chain(int id, QList<git_oid> *commits, QList<QDateTime> *times)
    {
        git_oid at;
        if (git_reference_name_to_id(&at, m_repo, noteRef(id).constData()) != 0)
            return false;
        for (;;) {
            Commit commit;
            if (git_commit_lookup(commit.out(), m_repo, &at) != 0)
                break; // a damaged version ends the line where it stands
            commits->append(at);
            times->append(QDateTime::fromSecsSinceEpoch(git_commit_time(commit.get()), Qt::UTC));
            if (git_commit_parentcount(commit.get()) == 0)
                break;
            git_oid_cpy(&at, git_commit_parent_id(commit.get(), 0));
        }
        return true;
    }

    // Drops the versions thinning does not keep by writing the kept ones anew as the line. The
    // dropped ones stay in the store as unreferenced objects until prune() removes them.
    void thin(int id)
    {
        QList<git_oid> commits;
        QList<QDateTime> times;
        if (!chain(id, &commits, &times))
            return;
        const std::vector<bool> keep = versionsToKeep(times, now());
        if (std::all_of(keep.begin(), keep.end(), [](bool k) { return k; }))
            return;
        git_oid parent;
        bool hasParent = false;
        for (qsizetype i = commits.size() - 1; i >= 0; --i) {
            if (!keep[size_t(i)])
                continue;
            Commit old;
            if (!check(git_commit_lookup(old.out(), m_repo, &commits[i])))
                return;
            git_oid rewritten;
            const git_oid *parents[] = {&parent};
            if (!check(git_commit_create_from_ids(
                    &rewritten, m_repo, nullptr, git_commit_author(old.get()), git_commit_committer(old.get()), nullptr,
                    git_commit_message(old.get()), git_commit_tree_id(old.get()), hasParent ? 1 : 0, parents)))
                return;
            parent = rewritten;
            hasParent = true;
        }
        Reference updated;
        if (hasParent &&
            check(git_reference_create(updated.out(), m_repo, noteRef(id).constData(), &parent, 1, "thinned")))
            prune();
    }

    // Removes the loose objects no line and no trash entry reaches any more (libgit2 has no gc).
    void prune()
    {
        std::unordered_set<std::string> reachable;
        auto keep = [&](const git_oid *oid) {
            reachable.insert(std::string(reinterpret_cast<const char *>(oid->id), GIT_OID_RAWSZ));
        };
        RefIterator refs;
        if (git_reference_iterator_new(refs.out(), m_repo) != 0)
            return;
        git_reference *ref = nullptr;
        while (git_reference_next(&ref, refs.get()) == 0) {
            const git_oid *target = git_reference_target(ref);
            git_oid at;
            const bool direct = target != nullptr;
            if (direct)
                git_oid_cpy(&at, target);
            git_reference_free(ref);
            if (!direct)
                continue;
            for (;;) {
                Commit commit;
                if (git_commit_lookup(commit.out(), m_repo, &at) != 0)
                    return; // something cannot be read: better keep everything
                keep(&at);
                keep(git_commit_tree_id(commit.get()));
                Tree tree;
                if (git_commit_tree(tree.out(), commit.get()) != 0)
                    return;
                for (size_t i = 0; i < git_tree_entrycount(tree.get()); ++i) {
                    const git_tree_entry *entry = git_tree_entry_byindex(tree.get(), i);
                    keep(git_tree_entry_id(entry));
                    if (git_tree_entry_type(entry) != GIT_OBJECT_TREE)
                        continue;
                    Tree parts; // a large note's parts
                    if (git_tree_lookup(parts.out(), m_repo, git_tree_entry_id(entry)) != 0)
                        return;
                    for (size_t k = 0; k < git_tree_entrycount(parts.get()); ++k)
                        keep(git_tree_entry_id(git_tree_entry_byindex(parts.get(), k)));
                }
                if (git_commit_parentcount(commit.get()) == 0)
                    break;
                git_oid_cpy(&at, git_commit_parent_id(commit.get(), 0));
            }
        }
        Odb odb;
        if (git_repository_odb(odb.out(), m_repo) != 0)
            return;
        std::vector<git_oid> all;
        git_odb_foreach(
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
            QFile::remove(m_folder + u"objects/"_s + hex.left(2) + u'/' + hex.mid(2));
        }
    }

    QList<Version> versions(int category, int tab, const QByteArray &current)
    {
        QList<Version> result;
        if (!open())
            return result;
        const auto it = m_lines.constFind({category, tab});
        if (it == m_lines.cend() || it->hash != current)
            return result;
        const int id = it->id;
        thin(id);
        QList<git_oid> commits;
        QList<QDateTime> times;
        chain(id, &commits, &times);
        for (qsizetype i = 0; i < commits.size(); ++i) {
            Commit commit;
            if (git_commit_lookup(commit.out(), m_repo, &commits[i]) != 0)
                break;
            Version v;
            v.id = hexOf(commits[i]);
            v.time = times[i];
            const QByteArray message(git_commit_message(commit.get()));
            v.moment = message.startsWith("typing") ? Moment::Typing : Moment::Left;
            const qsizetype at = message.indexOf("\nsize ");
            v.size = at < 0 ? 0 : message.mid(at + 6, message.indexOf('\n', at + 6) - at - 6).toLongLong();
            result << v;
        }
        return result;
    }

    std::optional<QByteArray> blobOf(const git_tree *tree, const char *name)
    {
        const git_tree_entry *entry = git_tree_entry_byname(tree, name);
        Blob blob;
        if (!entry || git_blob_lookup(blob.out(), m_repo, git_tree_entry_id(entry)) != 0)
            return std::nullopt;
        return QByteArray(static_cast<const char *>(git_blob_rawcontent(blob.get())),
                          qsizetype(git_blob_rawsize(blob.get())));
    }

    std::optional<QByteArray> versionBytes(const QString &versionId)
    {
        git_oid oid;
        Commit commit;
        Tree tree;
        if (!open() || git_oid_fromstr(&oid, versionId.toLatin1().constData()) != 0 ||
            git_commit_lookup(commit.out(), m_repo, &oid) != 0 || git_commit_tree(tree.out(), commit.get()) != 0)
            return std::nullopt;
        return noteOf(tree.get());
    }

    // --- renumbering ---

    template<typename F> void remap(F &&newPlace)
    {
        if (!open())
            return;
        QMap<Place, Line> moved;
        for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
            if (const std::optional<Place> to = newPlace(it.key()))
                moved[*to] = *it;
        }
        m_lines = moved;
        saveMap();
    }

    void putInTrash(TrashEntry entry)
    {
        if (!open())
            return;
        QByteArray text = "kind " + QByteArray(entry.kind == TrashEntry::Kind::Tab ? "tab" : "category") + '\n';
        text += "category " + QUrl::toPercentEncoding(entry.categoryEntry) + '\n';
        text += "number " + QByteArray::number(entry.categoryNumber) + '\n';
        QList<std::pair<QByteArray, QByteArray>> blobs;
        for (qsizetype i = 0; i < entry.notes.size(); ++i) {
            TrashNote &note = entry.notes[i];
            // The note keeps its line of versions when the line ends in what the file held.
            const auto line = m_lines.constFind({entry.categoryNumber, note.tab});
            const QByteArray hash =
                note.hasFile ? QCryptographicHash::hash(note.bytes, QCryptographicHash::Sha256).toHex() : QByteArray();
            const int id = entry.keepsLines && line != m_lines.cend() && line->hash == hash ? line->id : -1;
            text += "note " + QByteArray::number(note.tab) + ' ' + QByteArray::number(id) + ' ' +
                    (note.hasFile ? "1 " : "0 ") + QUrl::toPercentEncoding(note.tabName) + '\n';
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
        if (!check(git_commit_create_from_ids(&commit, m_repo, nullptr, sig.get(), sig.get(), nullptr,
                                              message.constData(), &tree, 0, nullptr)))
            return;
        const QString id = QString::number(m_nextTrash++);
        Reference ref;
        if (check(git_reference_create(ref.out(), m_repo, trashRef(id).constData(), &commit, 0, nullptr)))
            saveMap();
    }

    std::optional<TrashEntry> readTrash(const QString &id, bool withBytes)
    {
        git_oid oid;
        Commit commit;
        Tree tree;
        if (git_reference_name_to_id(&oid, m_repo, trashRef(id).constData()) != 0 ||
            git_commit_lookup(commit.out(), m_repo, &oid) != 0 || git_commit_tree(tree.out(), commit.get()) != 0)
            return std::nullopt;
        const std::optional<QByteArray> text = blobOf(tree.get(), EntryBlob);
        if (!text)
            return std::nullopt;
        TrashEntry entry;
        entry.id = id;
        entry.time = QDateTime::fromSecsSinceEpoch(git_commit_time(commit.get()), Qt::UTC);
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
            }
        }
        return entry;
    }

    QList<TrashEntry> trash()
    {
        QList<TrashEntry> entries;
        RefIterator refs;
        if (!open() || git_reference_iterator_glob_new(refs.out(), m_repo, "refs/heads/trash/*") != 0)
            return entries;
        const char *name = nullptr;
        while (git_reference_next_name(&name, refs.get()) == 0) {
            const QString id = QString::fromUtf8(name).section(u'/', 3);
            if (std::optional<TrashEntry> entry = readTrash(id, false))
                entries << *entry;
        }
        std::sort(entries.begin(), entries.end(), [](const TrashEntry &a, const TrashEntry &b) {
            return a.time != b.time ? a.time > b.time : a.id.toInt() > b.id.toInt();
        });
        return entries;
    }

    void restored(const QString &trashId, const QList<Placement> &placements)
    {
        if (!open())
            return;
        check(git_reference_remove(m_repo, trashRef(trashId).constData()));
        for (const Placement &p : placements) {
            if (p.noteId >= 0)
                m_lines[{p.category, p.tab}] = Line{p.noteId, p.hash.toHex()};
            else
                m_lines.remove({p.category, p.tab});
        }
        saveMap();
    }

    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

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
    std::set<int> m_thinned;

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return; // stopped with nothing left to do
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};

HistoryStore::HistoryStore(const QString &workingFolder, const QString &storeFolder)
    : m_worker(std::make_unique<Worker>(workingFolder, storeFolder.isEmpty() ? storeFolderFor(workingFolder)
                                                                             : store::withTrailingSlash(storeFolder)))
{}

HistoryStore::~HistoryStore() = default;

QString HistoryStore::workingFolder() const
{
    return m_worker->m_working;
}

QString HistoryStore::storeFolder() const
{
    return m_worker->m_folder;
}

void HistoryStore::setFailureHandler(std::function<void(const QString &)> handler)
{
    std::unique_lock lock(m_worker->m_handlerMutex);
    m_worker->m_handler = std::move(handler);
}

void HistoryStore::setClock(std::function<QDateTime()> clock)
{
    m_worker->post([w = m_worker.get(), clock = std::move(clock)] { w->m_clock = clock; });
}

void HistoryStore::setCompressionLevel(int level)
{
    m_worker->post([w = m_worker.get(), level] { w->m_compression = std::clamp(level, 0, 9); });
}

void HistoryStore::record(int category, int tab, const QByteArray &bytes, const QByteArray &before,
                          const QByteArray &after, Moment moment, bool replaceLast)
{
    m_worker->post([=, w = m_worker.get()] { w->record(category, tab, bytes, before, after, moment, replaceLast); });
}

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

void HistoryStore::noteSetAside(int category, int tab)
{
    m_worker->post([=, w = m_worker.get()] {
        if (!w->open())
            return;
        w->m_aside = w->m_lines.take({category, tab});
        if (w->m_aside->id < 0)
            w->m_aside.reset();
        w->saveMap();
    });
}

void HistoryStore::noteTakenBack(int category, int tab)
{
    m_worker->post([=, w = m_worker.get()] {
        if (!w->open())
            return;
        if (w->m_aside)
            w->m_lines[{category, tab}] = *w->m_aside;
        else
            w->m_lines.remove({category, tab});
        w->m_aside.reset();
        w->saveMap();
    });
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
    if (hash)
        *hash = QByteArray::fromHex(line.hash);
    return line.id;
}

QList<Version> HistoryStore::versions(int category, int tab, const QByteArray &current)
{
    return m_worker->call<QList<Version>>(
        [=, w = m_worker.get()] { return w->versions(category, tab, current.toHex()); });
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
    return m_worker->call<std::optional<TrashEntry>>(
        [=, w = m_worker.get()] { return w->open() ? w->readTrash(id, true) : std::nullopt; });
}

qint64 HistoryStore::sizeOnDisk()
{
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

bool HistoryStore::failed()
{
    return m_worker->m_failed;
}

} // namespace history
