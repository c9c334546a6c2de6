// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sync/transport.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// How the synced form reaches its remote: fetching the remote's branch into the sync repository
// and pushing a commit to it. A remote given as a folder is reached by libgit2 itself; ssh and
// https come as other transports of this interface.
namespace notesync {

class Repository;

inline constexpr char RemoteRef[] = "refs/remotes/origin/notebook";

class Transport
{
public:
    virtual ~Transport() = default;
    // The remote's branch fetched into RemoteRef of `repo`; its commit, or nothing (and true) when
    // the remote has no branch yet. False with the reason when the remote cannot be reached.
    virtual bool fetch(Repository &repo, std::optional<QByteArray> *remoteHead, QString *error) = 0;
    // `commit` pushed as the remote's branch, only where it follows what the branch holds:
    // `refused` tells a remote that moved meanwhile from one that cannot be reached.
    virtual bool push(Repository &repo, const QByteArray &commit, bool *refused, QString *error) = 0;
};

// A remote that is a git repository in a folder of this machine (a path or a file:// URL).
std::unique_ptr<Transport> localTransport(const QString &url);

// A remote over ssh or https (a folder works too), through fetchBranch and pushBranch with
// `options`: the keys, known_hosts, authorities and credentials to use. A refused push is
// `refused` only when the remote's branch moved on; a server key or certificate that is not
// trusted, a refused login and a lost connection are errors whose message says which (with the
// key's fingerprint), and a push the server did not confirm is never taken for done.
std::unique_ptr<Transport> networkTransport(const QString &url, TransportOptions options);

} // namespace notesync
