// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The libgit2 side of the history store: owned libgit2 objects, the names inside the store and
// how a large note is cut into parts. Private to the store's own files.

#include "history/historystore.h"

#include "settings/workingfolderrules.h"
#include "store/notebookfiles.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimeZone>
#include <QUrl>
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
#include <sys/stat.h>
#include <thread>
#include <unordered_set>

#include "git/libgit2_p.h"

using namespace Qt::StringLiterals;

namespace history {

namespace gitstore {

using libgit2::git;
using libgit2::Libgit2;
using libgit2::loadLibgit2;

inline QString gitError(int code)
{
    const git_error *e = git().error_last();
    return e && e->message ? QString::fromUtf8(e->message) : u"libgit2 error %1"_s.arg(code);
}

// Owns one libgit2 object and frees it with its own function.
template<typename T, auto Free> class Owned
{
public:
    Owned() = default;
    ~Owned()
    {
        if (m_p)
            (git().*Free)(m_p);
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    T **out() { return &m_p; }
    T *get() const { return m_p; }

private:
    T *m_p = nullptr;
};
using Commit = Owned<git_commit, &Libgit2::commit_free>;
using Tree = Owned<git_tree, &Libgit2::tree_free>;
using Blob = Owned<git_blob, &Libgit2::blob_free>;
using Reference = Owned<git_reference, &Libgit2::reference_free>;
using Signature = Owned<git_signature, &Libgit2::signature_free>;
using TreeBuilder = Owned<git_treebuilder, &Libgit2::treebuilder_free>;
using Odb = Owned<git_odb, &Libgit2::odb_free>;
using RefIterator = Owned<git_reference_iterator, &Libgit2::reference_iterator_free>;

const char NoteBlob[] = "note";
const char EntryBlob[] = "entry";
const char PartsTree[] = "parts";
const QString MapFileName = u"quillmark-notes"_s;
const QByteArray MapMagic = "quillmark history map 1";

inline QByteArray noteRef(int id)
{
    return "refs/heads/note/" + QByteArray::number(id);
}

inline QByteArray trashRef(const QString &id)
{
    return "refs/heads/trash/" + id.toUtf8();
}

inline QString hexOf(const git_oid &oid)
{
    char hex[GIT_OID_HEXSZ + 1] = {};
    git().oid_tostr(hex, sizeof hex, &oid);
    return QString::fromLatin1(hex);
}

inline bool makePrivateFolder(const QString &folder)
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

inline const std::array<quint64, 256> &gearTable()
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
inline QList<qsizetype> partEnds(QByteArrayView bytes)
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
    int id = -1;         // the line of versions, or -1 while the note has none
    QByteArray hash;     // of the last version recorded
    QByteArray identity; // the note's own id across machines (hex), empty until one is asked for
};

} // namespace gitstore
using namespace gitstore;

} // namespace history
