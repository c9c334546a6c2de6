// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where a notebook's remote is, read from the URL the user gave: an ssh URL
// (ssh://user@host:port/path, or user@host:path as git writes it), https://user@host/path, or a
// local folder (a path or file://). Nothing is looked up here: this is the text alone.
namespace notesync {

enum class RemoteKind { Local, Ssh, Https };

struct RemoteUrl
{
    RemoteKind transport = RemoteKind::Local;
    QString user; // empty: not given
    QString host;
    int port = 0; // 22 for ssh, 443 for https when the URL names none
    QString path; // the repository's path on the server; for a local remote, the absolute path
    // What libgit2 is given: the URL as written, or the absolute path of a local remote.
    QString address;
    // Why the URL cannot be used; empty when it can.
    QString error;

    bool isValid() const { return error.isEmpty(); }
    // How known_hosts names the host: "host", or "[host]:port" on another port than 22.
    QString knownHostsName() const;
};

// `text` as a remote. A relative local path is taken from the current folder.
RemoteUrl parseRemoteUrl(const QString &text);

} // namespace notesync
