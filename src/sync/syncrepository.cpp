// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/syncrepository.h"

#include "history/gitobjects_p.h"
#include "settings/workingfolderrules.h"
#include "store/filewrite.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace history::gitstore;

namespace notesync {

namespace {

// Keeps a Snapshot as git objects in a bare repository and reads it back: a root tree with a
// layout blob and a notes tree, which holds a .txt file named by id for each tab that has a note.
// The methods that need libgit2 call open() first, and its handle stays in m_git for later calls.
// knowNotes() can be called beforehand to hash the notes at hand, so that writeTree() and
// readTree() skip work for those that match. Saving goes through writeTree(), commit() and
// setReference(), and no branch moves before the last.
const char LayoutBlob[] = "layout";
const char NotesTree[] = "notes";

// The length is checked first because oid_fromstr() reads a full id's digits (40 for SHA-1)
// without being told the size. Abbreviated ids are refused.
bool toOid(const QByteArray &hex, git_oid *oid)
{
    return hex.size() == GIT_OID_HEXSZ && git().oid_fromstr(oid, hex.constData()) == 0;
}

QByteArray hexOfOid(const git_oid &oid)
{
    return history::gitstore::hexOf(oid).toLatin1();
}

} // namespace

QString syncRoot()
{
    return folders::userDataFolder() + u"sync/"_s;
}

QString repositoryFolderFor(const QString &workingFolder)
{
    // The last part of the history store's folder is the hash of the notebook's canonical path.
    const QString store = history::storeFolderFor(workingFolder);
    return syncRoot() + QDir(store).dirName() + u'/';
}

// What the repository holds once open() has succeeded. It owns `repo`, which may be null, as it is
// while open() is still at work or has failed.
struct Repository::Git
{
    git_repository *repo = nullptr;
    // The notes of knowNotes() by id: their bytes and the id of the blob that holds them.
    struct Known
    {
        QByteArray bytes;
        git_oid blob;
    };
    QHash<QByteArray, Known> known;
    ~Git()
    {
        if (repo)
            git().repository_free(repo);
    }
    // Only negative codes are failures in libgit2. Returning true on failure lets calls be chained
    // with ||, stopping at the first that goes wrong with its error stored.
    bool failed(int rc, QString *error)
    {
        if (rc >= 0)
            return false;
        store::setError(error, gitError(rc));
        return true;
    }
};

Repository::Repository(const QString &folder)
    : m_folder(store::withTrailingSlash(folder))
{}

// Defaulted here because destroying m_git needs the complete Git, which is defined in this file.
Repository::~Repository() = default;

// m_git is set only at the very end, so after a failure the next call tries again from the start.
bool Repository::open(QString *error)
{
    if (m_git)
        return true;
    QString why;
    if (!loadLibgit2(&why)) {
        store::setError(error, why);
        return false;
    }
    auto g = std::make_unique<Git>();
    const QByteArray path = QFile::encodeName(m_folder);
    // NO_SEARCH keeps libgit2 from climbing to a parent folder and opening some other repository
    // that happens to contain this one.
    int rc = git().repository_open_ext(&g->repo, path.constData(),
                                       GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_BARE, nullptr);
    // A new repository is made only where none was found and no HEAD file stands. A folder with a
    // HEAD that libgit2 does not recognise is reported instead of being initialised over.
    if (rc == GIT_ENOTFOUND && !QFileInfo::exists(m_folder + u"HEAD"_s)) {
        if (!makePrivateFolder(m_folder)) {
            store::setError(error, u"%1 cannot be made."_s.arg(QDir::toNativeSeparators(m_folder)));
            return false;
        }
        git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
        options.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
        options.initial_head = "notebook";
        options.description = "The synced form of a notebook (Quillmark)";
        rc = git().repository_init_ext(&g->repo, path.constData(), &options);
    }
    if (rc < 0) {
        g->repo = nullptr;
        store::setError(error, u"The sync repository %1 cannot be read: %2"_s.arg(QDir::toNativeSeparators(m_folder),
                                                                                  gitError(rc)));
        return false;
    }
    m_git = std::move(g);
    return true;
}

std::optional<QByteArray> Repository::writeTree(const Snapshot &snapshot, QString *error)
{
    if (!open(error))
        return std::nullopt;
    git_odb *odb = nullptr;
    if (m_git->failed(git().repository_odb(&odb, m_git->repo), error))
        return std::nullopt;
    Odb ownedOdb;
    *ownedOdb.out() = odb;
    auto blob = [&](const QByteArray &bytes, git_oid *oid) {
        return !m_git->failed(git().odb_write(oid, odb, bytes.constData(), size_t(bytes.size()), GIT_OBJECT_BLOB),
                              error);
    };
    TreeBuilder notes;
    if (m_git->failed(git().treebuilder_new(notes.out(), m_git->repo, nullptr), error))
        return std::nullopt;
    for (const Category &category : snapshot.layout.categories) {
        for (const Tab &tab : category.tabs) {
            const auto it = snapshot.notes.constFind(tab.id);
            // Only notes that a tab of the layout names are written. A tab without a note gets no
            // file, which readTree() turns back into a tab without a note.
            if (it == snapshot.notes.cend())
                continue;
            git_oid oid;
            const QByteArray name = tab.id + ".txt";
            // A note as it was known is not hashed again, and not written again when it is there.
            const auto known = m_git->known.constFind(tab.id);
            // knowNotes() hashes without writing, so a known id does not prove that its blob is in
            // the database. Equal bytes spare the hashing, and odb_exists() has to confirm the
            // rest, or the tree could name an object that is not there.
            const bool there =
                known != m_git->known.cend() && known->bytes == *it && git().odb_exists(odb, &known->blob) == 1;
            if (there)
                git().oid_cpy(&oid, &known->blob);
            if ((!there && !blob(*it, &oid)) ||
                m_git->failed(git().treebuilder_insert(nullptr, notes.get(), name.constData(), &oid, GIT_FILEMODE_BLOB),
                              error))
                return std::nullopt;
        }
    }
    git_oid notesTree;
    git_oid layout;
    TreeBuilder root;
    git_oid tree;
    // Children come before parents: the root's entries need the ids of the notes tree and the
    // layout blob, so those are written first. The first failure ends the chain, and no tree id is
    // returned.
    if (m_git->failed(git().treebuilder_write(&notesTree, notes.get()), error) ||
        !blob(layoutText(snapshot.layout), &layout) ||
        m_git->failed(git().treebuilder_new(root.out(), m_git->repo, nullptr), error) ||
        m_git->failed(git().treebuilder_insert(nullptr, root.get(), LayoutBlob, &layout, GIT_FILEMODE_BLOB), error) ||
        m_git->failed(git().treebuilder_insert(nullptr, root.get(), NotesTree, &notesTree, GIT_FILEMODE_TREE), error) ||
        m_git->failed(git().treebuilder_write(&tree, root.get()), error))
        return std::nullopt;
    return hexOfOid(tree);
}

bool Repository::readTree(const QByteArray &treeId, Snapshot *snapshot, QString *error)
{
    *snapshot = {};
    git_oid oid;
    Tree tree;
    if (!open(error))
        return false;
    if (!toOid(treeId, &oid) || m_git->failed(git().tree_lookup(tree.out(), m_git->repo, &oid), error))
        return false;
    // The bytes are copied out because `blob` frees its buffer when the lambda ends. A null entry
    // counts as unreadable, which covers a tree without the name.
    auto blobOf = [&](const git_tree_entry *entry, QByteArray *bytes) {
        Blob blob;
        if (!entry || git().tree_entry_type(entry) != GIT_OBJECT_BLOB ||
            m_git->failed(git().blob_lookup(blob.out(), m_git->repo, git().tree_entry_id(entry)), error))
            return false;
        *bytes = QByteArray(static_cast<const char *>(git().blob_rawcontent(blob.get())),
                            qsizetype(git().blob_rawsize(blob.get())));
        return true;
    };
    QByteArray text;
    if (!blobOf(git().tree_entry_byname(tree.get(), LayoutBlob), &text)) {
        store::setError(error,
                        u"The synced notebook %1 has no layout that can be read."_s.arg(QString::fromLatin1(treeId)));
        return false;
    }
    // The layout comes first because its tabs decide which notes are looked up; a file in the
    // notes tree that no tab names is passed over.
    if (!parseLayout(text, &snapshot->layout, error))
        return false;
    const git_tree_entry *notesEntry = git().tree_entry_byname(tree.get(), NotesTree);
    Tree notes;
    if (notesEntry &&
        (git().tree_entry_type(notesEntry) != GIT_OBJECT_TREE ||
         m_git->failed(git().tree_lookup(notes.out(), m_git->repo, git().tree_entry_id(notesEntry)), error)))
        return false;
    for (const Category &category : snapshot->layout.categories) {
        for (const Tab &tab : category.tabs) {
            const QByteArray name = tab.id + ".txt";
            const git_tree_entry *entry =
                notes.get() ? git().tree_entry_byname(notes.get(), name.constData()) : nullptr;
            if (!entry)
                continue; // a tab whose note has no file
            // The blob of a known note's bytes is those bytes: they need not be read and inflated.
            const auto known = m_git->known.constFind(tab.id);
            if (known != m_git->known.cend() && git().tree_entry_type(entry) == GIT_OBJECT_BLOB &&
                git().oid_cmp(git().tree_entry_id(entry), &known->blob) == 0) {
                snapshot->notes.insert(tab.id, known->bytes);
                continue;
            }
            QByteArray bytes;
            if (!blobOf(entry, &bytes)) {
                store::setError(
                    error, u"The note %1 of the synced notebook cannot be read."_s.arg(QString::fromLatin1(tab.id)));
                return false;
            }
            snapshot->notes.insert(tab.id, bytes);
        }
    }
    return true;
}

bool Repository::knowNotes(const Snapshot &snapshot, QString *error)
{
    if (!open(error))
        return false;
    m_git->known.clear();
    // Hashing is most of a sync in step (20 MB for 10,000 notes of 2 KB): the notes are shared out
    // among a few threads, each hashing its own part into its own slots.
    std::vector<QByteArray> ids;
    std::vector<Git::Known> known;
    ids.reserve(size_t(snapshot.notes.size()));
    known.reserve(size_t(snapshot.notes.size()));
    for (auto it = snapshot.notes.cbegin(); it != snapshot.notes.cend(); ++it) {
        ids.push_back(it.key());
        known.push_back({it.value(), {}});
    }
    // The slots all exist before the threads start, so no vector grows while they write. Each
    // index belongs to one thread, which is why no lock is needed.
    std::vector<int> results(known.size(), 0);
    auto hash = [&](size_t from, size_t step) {
        for (size_t i = from; i < known.size(); i += step)
            results[i] = git().odb_hash(&known[i].blob, known[i].bytes.constData(), size_t(known[i].bytes.size()),
                                        GIT_OBJECT_BLOB);
    };
    // Below 256 notes the calling thread works alone. With 4 threads, thread 1 takes notes 1, 5, 9
    // and so on, while this one takes 0, 4, 8.
    const size_t threads = known.size() < 256 ? 1 : size_t(std::clamp(QThread::idealThreadCount(), 1, 4));
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(hash, t, threads);
    hash(0, threads);
    // The helpers are joined before any result is read: they work on this method's local vectors,
    // and a std::thread destroyed unjoined ends the program.
    for (std::thread &helper : helpers)
        helper.join();
    for (size_t i = 0; i < known.size(); ++i) {
        if (m_git->failed(results[i], error))
            return false;
        m_git->known.insert(ids[i], known[i]);
    }
    return true;
}

std::optional<QByteArray> Repository::commit(const QByteArray &treeId, const QList<QByteArray> &parents,
                                             const QByteArray &message, QString *error)
{
    if (!open(error))
        return std::nullopt;
    git_oid tree;
    // Sized up front: `pointers` holds addresses into `ids`, which growing the vector would make
    // invalid. An empty `parents` is allowed and makes a root commit.
    std::vector<git_oid> ids(size_t(parents.size()));
    std::vector<const git_oid *> pointers;
    if (!toOid(treeId, &tree))
        return std::nullopt;
    for (qsizetype i = 0; i < parents.size(); ++i) {
        if (!toOid(parents[i], &ids[size_t(i)]))
            return std::nullopt;
        pointers.push_back(&ids[size_t(i)]);
    }
    Signature sig;
    git_oid commit;
    // One signature, in UTC, serves as author and committer. The null reference name given to
    // commit_create_from_ids() moves no branch, so the new commit hangs loose until setReference()
    // or a later commit names it.
    if (m_git->failed(git().signature_new(sig.out(), "Quillmark", "quillmark@localhost",
                                          git_time_t(QDateTime::currentSecsSinceEpoch()), 0),
                      error) ||
        m_git->failed(git().commit_create_from_ids(&commit, m_git->repo, nullptr, sig.get(), sig.get(), nullptr,
                                                   message.constData(), &tree, pointers.size(), pointers.data()),
                      error))
        return std::nullopt;
    return hexOfOid(commit);
}

std::optional<QByteArray> Repository::treeOf(const QByteArray &commitId, QString *error)
{
    git_oid oid;
    Commit commit;
    if (!open(error))
        return std::nullopt;
    if (!toOid(commitId, &oid) || m_git->failed(git().commit_lookup(commit.out(), m_git->repo, &oid), error)) {
        // A malformed id fails in toOid(), which sets no error, so the message is supplied here.
        if (error && error->isEmpty())
            *error = u"No commit %1."_s.arg(QString::fromLatin1(commitId));
        return std::nullopt;
    }
    return hexOfOid(*git().commit_tree_id(commit.get()));
}

bool Repository::readCommit(const QByteArray &commitId, Snapshot *snapshot, QString *error)
{
    const std::optional<QByteArray> tree = treeOf(commitId, error);
    return tree && readTree(*tree, snapshot, error);
}

std::optional<QByteArray> Repository::reference(const QByteArray &name, QString *error)
{
    if (!open(error))
        return std::nullopt;
    git_oid oid;
    const int rc = git().reference_name_to_id(&oid, m_git->repo, name.constData());
    // An absent reference returns nothing with `error` untouched, while a failed look-up goes
    // through failed(), which stores the reason. Callers tell the two apart by that text.
    if (rc == GIT_ENOTFOUND)
        return std::nullopt;
    if (m_git->failed(rc, error))
        return std::nullopt;
    return hexOfOid(oid);
}

bool Repository::setReference(const QByteArray &name, const QByteArray &commitId, QString *error)
{
    git_oid oid;
    Reference ref;
    // The 1 forces the update, so an existing reference is moved to the commit even when that is
    // no fast-forward.
    return open(error) && toOid(commitId, &oid) &&
           !m_git->failed(git().reference_create(ref.out(), m_git->repo, name.constData(), &oid, 1, nullptr), error);
}

bool Repository::removeReference(const QByteArray &name, QString *error)
{
    if (!open(error))
        return false;
    const int rc = git().reference_remove(m_git->repo, name.constData());
    return rc == GIT_ENOTFOUND || !m_git->failed(rc, error);
}

std::optional<QByteArray> Repository::mergeBase(const QByteArray &a, const QByteArray &b, QString *error)
{
    git_oid one;
    git_oid two;
    git_oid base;
    if (!open(error) || !toOid(a, &one) || !toOid(b, &two))
        return std::nullopt;
    const int rc = git().merge_base(&base, m_git->repo, &one, &two);
    // Two histories without a common commit also return nothing, but with no error set.
    if (rc == GIT_ENOTFOUND || m_git->failed(rc, error))
        return std::nullopt;
    return hexOfOid(base);
}

bool Repository::descendsFrom(const QByteArray &commit, const QByteArray &ancestor)
{
    git_oid c;
    git_oid a;
    if (!open(nullptr) || !toOid(commit, &c) || !toOid(ancestor, &a))
        return false;
    // libgit2 does not count a commit as its own descendant, so equality is tested apart. A
    // negative code is an error and reads as false, like an id that cannot be parsed.
    return commit == ancestor || git().graph_descendant_of(m_git->repo, &c, &a) == 1;
}

QString Repository::summaryOf(const QByteArray &commitId)
{
    git_oid oid;
    Commit commit;
    if (!open(nullptr) || !toOid(commitId, &oid) || git().commit_lookup(commit.out(), m_git->repo, &oid) != 0)
        return {};
    return QString::fromUtf8(git().commit_message(commit.get())).section(u'\n', 0, 0);
}

// Null until open() has succeeded. Git keeps ownership: the pointer dies with this object and is
// not to be freed by the caller.
git_repository *Repository::handle() const
{
    return m_git ? m_git->repo : nullptr;
}

} // namespace notesync
