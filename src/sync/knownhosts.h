// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The server keys a user trusts, as OpenSSH keeps them: known_hosts files of lines
// "[@marker] patterns keytype base64-key [comment]", the patterns plain (host, *.example.org,
// [host]:port, !negated) or hashed (|1|salt|hash). Read only: a key is never added here.
namespace notesync {

// The key in the wire form a server sends it (and known_hosts holds in base64).
struct HostKey
{
    QByteArray blob;

    // "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa"; empty for a malformed blob.
    QString algorithm() const;
    // The type as ssh-keygen -l names it: ED25519, ECDSA, RSA.
    QString typeName() const;
    // SHA256:<base64 without padding>, as ssh-keygen -l prints it.
    QString fingerprint() const;
};

enum class HostKeyMatch {
    Known,   // a line for the host holds this key
    Unknown, // no line for the host holds a key of this type
    Changed, // the host is known with another key of this type
    Revoked, // a @revoked line holds this key
};

struct HostKeyCheck
{
    HostKeyMatch match = HostKeyMatch::Unknown;
    QString file; // for Changed and Revoked: the file and line of the line that decided
    int line = 0;
};

// The files OpenSSH reads by default: ~/.ssh/known_hosts, ~/.ssh/known_hosts2 and the system's.
QStringList defaultKnownHostsFiles();

// `key` of the server named as known_hosts names it (`host` or `[host]:port`) against the files;
// a file that is missing counts as empty.
HostKeyCheck checkHostKey(const QStringList &files, const QString &knownHostsName, const HostKey &key);

// Whether a line's host patterns take `name`; exported for the tests of the pattern rules.
bool hostPatternsMatch(const QByteArray &patterns, const QString &name);

} // namespace notesync
