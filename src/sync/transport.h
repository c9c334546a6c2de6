// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sync/credentials.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Moving one branch between a notebook's sync repository (a bare git repository on this machine)
// and its remote: fetched into a remote-tracking ref, or pushed. Over ssh (keys from ssh-agent or
// key files, the server's key checked against known_hosts), https (a user and a token asked of the
// caller's credential source; certificates checked against the system's authorities or a given
// file of them) or a local folder, through libgit2. Each call blocks until it is over and says how
// it went; a failure is never reported as done, and no message holds a secret.
namespace notesync {

enum class Status {
    Done,
    RemoteMoved,           // the push was refused: the remote's branch moved on meanwhile; fetch and merge again
    AuthenticationRefused, // the server took none of the keys, or not the user and token
    HostKeyUnknown,        // the ssh server's key is in no known_hosts file
    HostKeyChanged,        // known_hosts holds another key of this type for the server, or revokes this one
    CertificateRefused,    // the https server's certificate is not trusted for its name
    NetworkError,          // the server could not be reached, or went away
    NotARepository,        // the server or folder answered, but holds no repository there
    Cancelled,             // the progress callback asked to stop
    Failed,                // anything else: the message says what
};

struct Outcome
{
    Status status = Status::Failed;
    QString message; // for the user; empty when done
    // The ssh server's key (SHA256:…, as ssh-keygen -l prints it) when it was refused; the SHA-256
    // of a refused certificate, in hex pairs.
    QString fingerprint;
    QString keyType; // ED25519, ECDSA, RSA: the refused ssh key's type

    bool ok() const { return status == Status::Done; }
};

struct FetchOutcome : Outcome
{
    // The commit the remote's branch is at, in hex; empty when the remote has no such branch (the
    // remote-tracking ref is then removed, as the remote holds nothing for it).
    QByteArray tip;
};

struct PushOutcome : Outcome
{
    QByteArray tip;        // the commit the remote's branch is at now, in hex
    bool upToDate = false; // the remote was there already: nothing was sent
};

struct Progress
{
    enum class Stage { Receiving, Sending };
    Stage stage = Stage::Receiving;
    quint64 objects = 0;
    quint64 totalObjects = 0;
    quint64 bytes = 0;
};

struct TransportOptions
{
    // ssh: this private key alone. Empty: the keys of ssh-agent (SSH_AUTH_SOCK), then
    // ~/.ssh/id_ed25519, id_ecdsa and id_rsa, those of them that exist.
    QString keyFile;
    // ssh: the files of trusted server keys. Empty: defaultKnownHostsFiles().
    QStringList knownHostsFiles;
    // https: a PEM file of the authorities to trust instead of the system's. Empty: the system's.
    QString caFile;
    // User names, https tokens and key passphrases. Without one, nothing is asked.
    CredentialSource credentials;
    // Called as objects come and go; false stops the transfer (Cancelled).
    std::function<bool(const Progress &)> progress;
};

// refs/remotes/remote/<branch>: where a fetch of `branch` puts the remote's commit.
QString trackingRef(const QString &branch);

// Fetches `branch` of the remote at `url` into `tracking` of the bare repository `repository`.
FetchOutcome fetchBranch(const QString &repository, const QString &url, const QString &branch, const QString &tracking,
                         const TransportOptions &options = {});

// Pushes `branch` of `repository` to the same branch of the remote, never by force: a remote
// that moved on is RemoteMoved. Once the server confirmed it, `tracking` (when given) follows.
PushOutcome pushBranch(const QString &repository, const QString &url, const QString &branch, const QString &tracking,
                       const TransportOptions &options = {});

// A few words for a status, for logs and the command line ("remote moved", "network error").
QString statusName(Status status);

} // namespace notesync
