// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sync/layout.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The synced form in git: a bare repository per notebook beside its history store, whose one
// branch holds the notebook by identity. A commit's tree is
//
//     layout            the layout file (layout.h)
//     notes/<id>.txt    each note's bytes as on disk
//
// so that a plain clone of the remote shows the layout and the notes, and the log of one note's
// file its history. The objects are named by hex ids; no git type leaves this file's source.
struct git_repository;

namespace notesync {

// $XDG_DATA_HOME/quillmark/sync/, by default ~/.local/share/quillmark/sync/. Ends in "/".
QString syncRoot();
// The repository of the notebook in `workingFolder`: named by the same hash as its history store.
QString repositoryFolderFor(const QString &workingFolder);

inline constexpr char BranchRef[] = "refs/heads/notebook";

class Repository
{
public:
    explicit Repository(const QString &folder);
    ~Repository();
    Repository(const Repository &) = delete;
    Repository &operator=(const Repository &) = delete;

    QString folder() const { return m_folder; }
    // Opens the repository, making it (and its folder, private to the user) when it is not there.
    // False with the reason when libgit2 cannot be loaded or the repository cannot be read.
    bool open(QString *error);

    // The tree of `snapshot`, written; its id.
    std::optional<QByteArray> writeTree(const Snapshot &snapshot, QString *error);
    // The snapshot a tree holds. False with the reason for a tree that is not a synced notebook
    // (no layout, a layout that cannot be read, a note of the layout whose file cannot be read).
    bool readTree(const QByteArray &treeId, Snapshot *snapshot, QString *error);
    // The blob ids of `snapshot`'s notes, hashed and kept (nothing is written), in place of those
    // known before. A tree read afterwards takes a note whose blob has its known id from here
    // instead of reading and inflating the blob, and a tree written finds the blob of a known
    // note's bytes already there: a sync of 10,000 notes reads and writes only what changed.
    bool knowNotes(const Snapshot &snapshot, QString *error);
    // A commit of `treeId` on `parents`; its id. Nothing is pointed at it.
    std::optional<QByteArray> commit(const QByteArray &treeId, const QList<QByteArray> &parents,
                                     const QByteArray &message, QString *error);
    std::optional<QByteArray> treeOf(const QByteArray &commitId, QString *error);
    bool readCommit(const QByteArray &commitId, Snapshot *snapshot, QString *error);

    // The commit a reference names; nothing (and no error) when there is no such reference.
    std::optional<QByteArray> reference(const QByteArray &name, QString *error);
    bool setReference(const QByteArray &name, const QByteArray &commitId, QString *error);
    // True when the reference is gone (or was never there).
    bool removeReference(const QByteArray &name, QString *error);
    // The best common ancestor of two commits; nothing when they share none.
    std::optional<QByteArray> mergeBase(const QByteArray &a, const QByteArray &b, QString *error);
    // Whether `commit` is `ancestor` or comes after it.
    bool descendsFrom(const QByteArray &commit, const QByteArray &ancestor);
    // The first line of a commit's message.
    QString summaryOf(const QByteArray &commitId);
    // The repository itself, for the transports (a git_repository *; only after open()).
    git_repository *handle() const;

private:
    struct Git;
    QString m_folder;
    std::unique_ptr<Git> m_git;
};

} // namespace notesync
