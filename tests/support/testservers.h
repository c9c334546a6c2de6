// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/types.h>

// Real servers for the tests of the sync, each started by the test in a folder of its own on a
// free localhost port and stopped when it goes out of scope: sshd with a host key and a user key
// made for it, an ssh-agent holding a key, and git's smart HTTP (git http-backend) behind lighttpd
// with TLS from an authority made for the test and basic authentication of one user and token.
// A server that does not start says why (its log included); a program that is not installed is
// a reason to skip outside CI (CI=true), where it is a failure.
namespace testservers {

// The path of `program` (also looked for in /usr/sbin and /usr/lib/git-core), or empty.
QString findProgram(const QString &program);

// Whether a test runs in CI, where nothing that a test needs may be missing.
bool inCi();

// Runs `program` with `arguments` to its end; its output, or nothing with the reason in `why`.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments, QString *why,
                              const QStringList &environment = {});

// A port on 127.0.0.1 that nothing listens on now.
int freePort();

// A process of a server: started in a process group of its own, and ended with everything it
// started (sshd's sessions put themselves in sessions of their own, so the group is not enough).
class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts `program`, its output into `logFile`; false with the reason in `why` when it ends, or
    // is not `ready` within 10 seconds (the reason then holds the log).
    bool start(const QString &program, const QStringList &arguments, const std::function<bool()> &ready,
               const QString &logFile, QString *why);
    bool isRunning() const;
    pid_t pid() const { return m_pid; }
    // SIGKILL to the server and every process under it, at once, as a crash or a power cut would.
    void kill();
    // SIGTERM, and SIGKILL to whatever is left after a moment.
    void stop();

private:
    pid_t m_pid = -1;
};

class SshServer
{
public:
    // Host key of `hostKeyType` (ed25519, ecdsa, rsa), made in `folder`.
    explicit SshServer(const QString &folder, const QString &hostKeyType = QStringLiteral("ed25519"));
    // Keys, sshd_config and the server; false with the reason in `why`.
    bool start(QString *why);
    void kill() { m_process.kill(); }
    // The same server again after kill(): its keys, configuration and port, as after a reboot.
    bool restart(QString *why);
    int port() const { return m_port; }
    // A private key that authorized_keys lets in, and its public half (file + ".pub").
    QString userKey() const { return m_folder + QStringLiteral("/user_key"); }
    QString hostPublicKey() const { return m_folder + QStringLiteral("/host_key.pub"); }
    // `path` on the server as an ssh URL: ssh://user@127.0.0.1:port/path.
    QString url(const QString &path) const;
    // A known_hosts line for the server's key: plain ("[127.0.0.1]:port ssh-ed25519 …") or hashed.
    QString knownHostsLine(bool hashed = false) const;
    QString log() const;

private:
    QString m_folder;
    QString m_type;
    int m_port = 0;
    ServerProcess m_process;
};

// An ssh-agent on a socket in `folder`, holding the keys given to add().
class SshAgent
{
public:
    explicit SshAgent(const QString &folder);
    bool start(QString *why);
    bool add(const QString &keyFile, QString *why);
    QString socket() const { return m_socket; }

private:
    QString m_folder;
    QString m_socket;
    ServerProcess m_process;
};

// git http-backend behind lighttpd over TLS: the repositories of `projectRoot` under
// https://user@127.0.0.1:port/git/, for `user` with `token` only.
class HttpServer
{
public:
    HttpServer(const QString &folder, const QString &projectRoot, const QString &user, const QString &token);
    bool start(QString *why);
    void kill() { m_process.kill(); }
    // The same server again after kill(): its certificate, configuration and port.
    bool restart(QString *why);
    int port() const { return m_port; }
    // The authority that signed the server's certificate, a PEM file.
    QString caFile() const { return m_folder + QStringLiteral("/ca.pem"); }
    QString url(const QString &repository) const;
    QString log() const;

private:
    QString m_folder;
    QString m_root;
    QString m_user;
    QString m_token;
    int m_port = 0;
    ServerProcess m_process;
};

} // namespace testservers

// In a test function: skips outside CI, fails in CI, when `program` is not installed.
#define QUILLMARK_REQUIRE_PROGRAM(program)                                                                             \
    do {                                                                                                               \
        if (::testservers::findProgram(program).isEmpty()) {                                                           \
            const QByteArray reason =                                                                                  \
                QStringLiteral("%1 is not installed (make deps installs it)").arg(program).toUtf8();                   \
            if (::testservers::inCi())                                                                                 \
                QFAIL(reason.constData());                                                                             \
            QSKIP(reason.constData());                                                                                 \
        }                                                                                                              \
    } while (false)
