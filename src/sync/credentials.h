// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <optional>

// What a transport asks its caller for: a user name, the token of an https user, the passphrase
// of an ssh key. The caller answers through a CredentialSource: the command line from an askpass
// program, the window later from the desktop's keyring. A secret is held only while a transport
// needs it, and never written, logged or put into a message.
namespace notesync {

struct CredentialRequest
{
    enum class Kind { UserName, Token, Passphrase };
    Kind kind = Kind::Token;
    QString url;     // the remote as shown to the user (it never holds a secret)
    QString user;    // for Token: whose token
    QString keyFile; // for Passphrase: the key's file
    int attempt = 1; // 2 and on: the server refused the answer before

    // The question as git's askpass programs are asked it, e.g.
    // "Password for 'https://user@host': ".
    QString prompt() const;
};

// The answer, or nothing when there is none (no program to ask, the user cancelled).
using CredentialSource = std::function<std::optional<QByteArray>(const CredentialRequest &)>;

// The answers of an askpass program, as git asks one: GIT_ASKPASS, else SSH_ASKPASS, run (no
// shell between: the variable names the program) with the prompt as its one argument; the first
// line of its output is the answer. A refused answer is not asked for again: the next attempt
// gets none, and the transport says the server refused it.
CredentialSource askpassSource(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Overwrites the bytes of a secret before its memory is given back.
void wipe(QByteArray &secret);

} // namespace notesync
