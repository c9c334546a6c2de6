// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "support/testservers.h"
#include "sync/gitrepos.h"
#include "sync/transport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace notesync;
using namespace repos;

namespace {

enum class Server { Ssh, Https };

} // namespace

// What goes wrong between a sync repository and its remote: a login refused, a certificate not
// trusted, a server killed in the middle of a push, a remote that is not there. Each is said as
// what it is, none as done, and none leaves the remote's branch changed.
class TransportFaultTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_savedHome;
    QString m_root;
    QString m_knownHosts;
    std::unique_ptr<testservers::SshServer> m_ssh;
    std::unique_ptr<testservers::HttpServer> m_https;
    int m_repositories = 0;

    QString home() const { return m_dir.path() + u"/home"_s; }
    QString newRepository(const QString &where)
    {
        return initBare(where + u"/r"_s + QString::number(++m_repositories) + u".git"_s);
    }
    QString askpass(const QByteArray &answer)
    {
        const QString path = m_dir.path() + u"/askpass"_s + QString::number(++m_repositories);
        writeFile(path, "#!/bin/sh\necho x >> \"$0.count\"\nprintf '%s\\n' '" + answer + "'\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    TransportOptions sshOptions() const
    {
        TransportOptions options;
        options.keyFile = m_ssh->userKey();
        options.knownHostsFiles = {m_knownHosts};
        return options;
    }
    TransportOptions httpsOptions(const QString &askpassProgram) const
    {
        TransportOptions options;
        options.caFile = m_https->caFile();
        QProcessEnvironment env;
        if (!askpassProgram.isEmpty())
            env.insert(u"GIT_ASKPASS"_s, askpassProgram);
        options.credentials = askpassSource(env);
        return options;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *program : {"sshd", "ssh-keygen", "lighttpd", "openssl", "git", "git-http-backend"})
            QUILLMARK_REQUIRE_PROGRAM(QString::fromLatin1(program));
        m_savedHome = qgetenv("HOME");
        QDir().mkpath(home() + u"/.ssh"_s);
        qputenv("HOME", QFile::encodeName(home()));
        for (const char *name : {"SSH_AUTH_SOCK", "GIT_ASKPASS", "SSH_ASKPASS"})
            qunsetenv(name);
        setUpGitEnvironment();
        m_root = m_dir.path() + u"/served"_s;
        QDir().mkpath(m_root);
        m_ssh = std::make_unique<testservers::SshServer>(m_dir.path() + u"/sshd"_s);
        m_https = std::make_unique<testservers::HttpServer>(m_dir.path() + u"/https"_s, m_root, User, Token);
        QString why;
        QVERIFY2(m_ssh->start(&why), qPrintable(why));
        QVERIFY2(m_https->start(&why), qPrintable(why));
        m_knownHosts = m_dir.path() + u"/known_hosts"_s;
        QVERIFY(writeFile(m_knownHosts, m_ssh->knownHostsLine().toLatin1() + '\n'));
    }
    void cleanupTestCase()
    {
        m_https.reset();
        m_ssh.reset();
        qputenv("HOME", m_savedHome);
    }

    // A refused login is said as one, for a fetch and a push alike, and a token never shows.
    void loginRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QByteArray>("answer"); // of the askpass program; empty: none is set
        QTest::newRow("https, wrong token") << u"https"_s << QByteArray("wrong-9d2e61b4");
        QTest::newRow("https, the token of another user") << u"https other user"_s << Token.toUtf8();
        QTest::newRow("https, no askpass program") << u"https"_s << QByteArray();
        QTest::newRow("ssh, a key the server does not know") << u"ssh other key"_s << QByteArray();
        QTest::newRow("ssh, no key at all") << u"ssh no key"_s << QByteArray();
    }
    void loginRefused()
    {
        QFETCH(QString, what);
        QFETCH(QByteArray, answer);
        const QString remote = newRepository(m_root);
        const QString local = newRepository(m_dir.path());
        commit(local, {{u"n/1"_s, "text"}}, u"first"_s);
        QString url;
        TransportOptions options;
        const QString program = answer.isEmpty() ? QString() : askpass(answer);
        if (what.startsWith(u"https"_s)) {
            url = m_https->url(QFileInfo(remote).fileName());
            if (what.contains(u"other user"_s))
                url.replace(User + u'@', u"bob@"_s);
            options = httpsOptions(program);
        } else {
            url = m_ssh->url(remote);
            options = sshOptions();
            if (what.contains(u"other key"_s)) {
                options.keyFile = m_dir.path() + u"/stranger"_s;
                QString why;
                QVERIFY2(run(u"ssh-keygen"_s,
                             {u"-q"_s, u"-N"_s, QString(), u"-t"_s, u"ed25519"_s, u"-f"_s, options.keyFile}, &why),
                         qPrintable(why));
            } else {
                options.keyFile.clear(); // no agent, and the test's home has no key
            }
        }
        const FetchOutcome fetched = fetchBranch(local, url, Branch, trackingRef(Branch), options);
        const PushOutcome pushed = pushBranch(local, url, Branch, trackingRef(Branch), options);
        for (const Outcome &o : {static_cast<const Outcome &>(fetched), static_cast<const Outcome &>(pushed)}) {
            QCOMPARE(o.status, Status::AuthenticationRefused);
            QVERIFY(!o.message.isEmpty());
            if (!answer.isEmpty())
                QVERIFY2(!o.message.contains(QString::fromUtf8(answer)), qPrintable(o.message));
            QVERIFY2(!o.message.contains(Token), qPrintable(o.message));
        }
        QVERIFY(tipOf(remote, u"refs/heads/main"_s).isEmpty());
        QVERIFY(tipOf(local, trackingRef(Branch)).isEmpty());
        if (!program.isEmpty()) // asked once a transfer: a refused token is not tried again
            QCOMPARE(readFile(program + u".count"_s), QByteArray("x\nx\n"));
        if (what == u"https"_s && answer.isEmpty())
            QVERIFY2(fetched.message.contains(u"GIT_ASKPASS"_s), qPrintable(fetched.message));
        // Nothing the server wrote to its log holds the token either.
        QVERIFY(!readFile(m_https->log()).contains(answer.isEmpty() ? Token.toUtf8() : answer));
    }

    // Certificates are checked against the system's authorities or the file given, never not at
    // all; a file given for one transfer is not trusted by the next.
    void certificate_data()
    {
        QTest::addColumn<QString>("authorities"); // "system", "other", "test"
        QTest::addColumn<Status>("expected");
        QTest::newRow("the system's authorities") << u"system"_s << Status::CertificateRefused;
        QTest::newRow("the test's authority") << u"test"_s << Status::Done;
        QTest::newRow("another authority") << u"other"_s << Status::CertificateRefused;
        QTest::newRow("the system's after the test's") << u"system"_s << Status::CertificateRefused;
    }
    void certificate()
    {
        QFETCH(QString, authorities);
        QFETCH(Status, expected);
        const QString remote = newRepository(m_root);
        const QString local = newRepository(m_dir.path());
        const QString program = askpass(Token.toUtf8());
        TransportOptions options = httpsOptions(program);
        if (authorities == u"system"_s) {
            options.caFile.clear();
        } else if (authorities == u"other"_s) {
            options.caFile = m_dir.path() + u"/other-ca.pem"_s;
            QString why;
            QVERIFY2(run(u"openssl"_s,
                         {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                          u"-nodes"_s, u"-keyout"_s, m_dir.path() + u"/other-ca.key"_s, u"-out"_s, options.caFile,
                          u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Quillmark test authority"_s},
                         &why),
                     qPrintable(why));
        }
        const FetchOutcome fetched =
            fetchBranch(local, m_https->url(QFileInfo(remote).fileName()), Branch, trackingRef(Branch), options);
        QCOMPARE(fetched.status, expected);
        if (expected == Status::Done)
            return;
        // The certificate's fingerprint, as openssl prints it.
        QString why;
        const QByteArray printed = run(u"openssl"_s,
                                       {u"x509"_s, u"-noout"_s, u"-fingerprint"_s, u"-sha256"_s, u"-in"_s,
                                        m_dir.path() + u"/https/server.pem"_s},
                                       &why)
                                       .value_or(QByteArray());
        QCOMPARE(fetched.fingerprint, QString::fromLatin1(printed.mid(printed.indexOf('=') + 1).trimmed()));
        QVERIFY2(fetched.message.contains(u"127.0.0.1"_s), qPrintable(fetched.message));
        // The askpass program was not asked: no token goes to a server that is not trusted.
        QVERIFY(!QFileInfo::exists(program + u".count"_s));
    }

    // The server killed while the pack of a push is on its way: an error, and the remote's branch
    // where it was, its repository whole.
    void serverKilledMidPush_data()
    {
        QTest::addColumn<Server>("server");
        QTest::newRow("sshd") << Server::Ssh;
        QTest::newRow("lighttpd") << Server::Https;
    }
    void serverKilledMidPush()
    {
        QFETCH(Server, server);
        const QString folder = m_dir.path() + u"/killed"_s + QString::number(++m_repositories);
        const QString root = folder + u"/served"_s;
        QDir().mkpath(root);
        const QString remote = newRepository(root);
        const QString local = newRepository(folder);
        testservers::SshServer ssh(folder + u"/sshd"_s);
        testservers::HttpServer https(folder + u"/https"_s, root, User, Token);
        QString why;
        TransportOptions options;
        QString url;
        if (server == Server::Ssh) {
            QVERIFY2(ssh.start(&why), qPrintable(why));
            const QString knownHosts = folder + u"/known_hosts"_s;
            QVERIFY(writeFile(knownHosts, ssh.knownHostsLine().toLatin1() + '\n'));
            options.keyFile = ssh.userKey();
            options.knownHostsFiles = {knownHosts};
            url = ssh.url(remote);
        } else {
            QVERIFY2(https.start(&why), qPrintable(why));
            options.caFile = https.caFile();
            QProcessEnvironment env;
            env.insert(u"GIT_ASKPASS"_s, askpass(Token.toUtf8()));
            options.credentials = askpassSource(env);
            url = https.url(QFileInfo(remote).fileName());
        }
        const QByteArray base = commit(local, {{u"n/1"_s, "base"}}, u"base"_s);
        const PushOutcome first = pushBranch(local, url, Branch, trackingRef(Branch), options);
        QVERIFY2(first.ok(), qPrintable(first.message));

        // Notes that do not compress: the pack is some megabytes, far more than a socket holds.
        QMap<QString, QByteArray> files{{u"n/1"_s, "base"}};
        for (int i = 0; i < 12; ++i) {
            QByteArray bytes(1 << 20, Qt::Uninitialized);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            files.insert(u"n/big%1"_s.arg(i), bytes);
        }
        commit(local, files, u"large"_s);
        bool killed = false;
        quint64 sentWhenKilled = 0;
        options.progress = [&](const Progress &progress) {
            if (progress.stage == Progress::Stage::Sending && progress.bytes > 0 && !killed) {
                server == Server::Ssh ? ssh.kill() : https.kill();
                killed = true;
                sentWhenKilled = progress.bytes;
            }
            return true;
        };
        const PushOutcome pushed = pushBranch(local, url, Branch, trackingRef(Branch), options);
        QVERIFY(killed);
        QVERIFY2(sentWhenKilled < 12u << 20, qPrintable(QString::number(sentWhenKilled)));
        QCOMPARE(pushed.status, Status::NetworkError);
        QVERIFY(!pushed.message.isEmpty());
        QCOMPARE(tipOf(remote, u"refs/heads/main"_s), base);
        QCOMPARE(tipOf(local, trackingRef(Branch)), base);
        QVERIFY2(run(u"git"_s, {u"--git-dir="_s + remote, u"fsck"_s, u"--no-dangling"_s}, &why), qPrintable(why));
    }

    // The server took the pack and refused the update (a hook said no): libgit2 calls that a
    // finished push; it is a failure with the server's reason, and the branch stays.
    void pushDeclinedByServer_data()
    {
        QTest::addColumn<Server>("server");
        QTest::newRow("sshd") << Server::Ssh;
        QTest::newRow("lighttpd") << Server::Https;
    }
    void pushDeclinedByServer()
    {
        QFETCH(Server, server);
        const QString remote = newRepository(m_root);
        const QString local = newRepository(m_dir.path());
        const QString url = server == Server::Ssh ? m_ssh->url(remote) : m_https->url(QFileInfo(remote).fileName());
        const TransportOptions options = server == Server::Ssh ? sshOptions() : httpsOptions(askpass(Token.toUtf8()));
        const QByteArray base = commit(local, {{u"n/1"_s, "base"}}, u"base"_s);
        QVERIFY(pushBranch(local, url, Branch, trackingRef(Branch), options).ok());
        const QString hook = remote + u"/hooks/pre-receive"_s;
        QVERIFY(writeFile(hook, "#!/bin/sh\necho 'notes are frozen for the move' >&2\nexit 1\n"));
        QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        commit(local, {{u"n/1"_s, "edited"}}, u"edit"_s);
        const PushOutcome pushed = pushBranch(local, url, Branch, trackingRef(Branch), options);
        QCOMPARE(pushed.status, Status::Failed);
        QVERIFY2(pushed.message.contains(u"notes are frozen for the move"_s), qPrintable(pushed.message));
        QCOMPARE(tipOf(remote, u"refs/heads/main"_s), base);
        QCOMPARE(tipOf(local, trackingRef(Branch)), base);
    }

    // A key file with a passphrase: asked of the credential source, and a wrong one is a refused
    // login, said as one.
    void passphraseKey_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: no askpass program
        QTest::addColumn<Status>("expected");
        QTest::newRow("the right passphrase") << QByteArray("pass phrase 7") << Status::Done;
        QTest::newRow("a wrong passphrase") << QByteArray("not it") << Status::AuthenticationRefused;
        QTest::newRow("nobody to ask") << QByteArray() << Status::AuthenticationRefused;
    }
    void passphraseKey()
    {
        QFETCH(QByteArray, answer);
        QFETCH(Status, expected);
        const QString key = m_dir.path() + u"/locked_key"_s + QString::number(++m_repositories);
        QString why;
        QVERIFY2(
            run(u"ssh-keygen"_s, {u"-q"_s, u"-N"_s, u"pass phrase 7"_s, u"-t"_s, u"ed25519"_s, u"-f"_s, key}, &why),
            qPrintable(why));
        QVERIFY2(run(u"sh"_s,
                     {u"-c"_s, u"cat \"$0\" >> \"$1\""_s, key + u".pub"_s, m_dir.path() + u"/sshd/authorized_keys"_s},
                     &why),
                 qPrintable(why));
        const QString remote = newRepository(m_root);
        const QString local = newRepository(m_dir.path());
        TransportOptions options = sshOptions();
        options.keyFile = key;
        QString program;
        if (!answer.isEmpty()) {
            program = askpass(answer);
            QProcessEnvironment env;
            env.insert(u"SSH_ASKPASS"_s, program);
            options.credentials = askpassSource(env);
        }
        const FetchOutcome fetched = fetchBranch(local, m_ssh->url(remote), Branch, trackingRef(Branch), options);
        QCOMPARE(fetched.status, expected);
        if (!answer.isEmpty()) {
            QCOMPARE(readFile(program + u".count"_s), QByteArray("x\n"));
            QVERIFY2(!fetched.message.contains(QString::fromUtf8(answer)), qPrintable(fetched.message));
        }
    }

    // A remote that is not there: no repository at the path, or no server at the port.
    void remoteNotThere_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("push");
        QTest::addColumn<Status>("expected");
        QTest::newRow("ssh, no repository at the path") << u"ssh"_s << false << Status::NotARepository;
        QTest::newRow("ssh, push to no repository") << u"ssh"_s << true << Status::NotARepository;
        QTest::newRow("https, no repository of that name") << u"https"_s << false << Status::NotARepository;
        QTest::newRow("https, push to no repository") << u"https"_s << true << Status::NotARepository;
        QTest::newRow("local path that does not exist") << u"missing"_s << false << Status::NotARepository;
        QTest::newRow("local folder that holds no repository") << u"folder"_s << true << Status::NotARepository;
        QTest::newRow("file URL that does not exist") << u"file"_s << false << Status::NotARepository;
        QTest::newRow("ssh, nothing listens") << u"ssh closed"_s << false << Status::NetworkError;
        QTest::newRow("https, nothing listens") << u"https closed"_s << true << Status::NetworkError;
    }
    void remoteNotThere()
    {
        QFETCH(QString, where);
        QFETCH(bool, push);
        QFETCH(Status, expected);
        const QString local = newRepository(m_dir.path());
        commit(local, {{u"n/1"_s, "text"}}, u"first"_s);
        const QString absent = m_root + u"/absent"_s + QString::number(++m_repositories) + u".git"_s;
        TransportOptions options = where.startsWith(u"ssh"_s) ? sshOptions() : httpsOptions(askpass(Token.toUtf8()));
        QString url;
        if (where == u"ssh"_s) {
            url = m_ssh->url(absent);
        } else if (where == u"https"_s) {
            url = m_https->url(QFileInfo(absent).fileName());
        } else if (where == u"missing"_s) {
            url = absent;
        } else if (where == u"folder"_s) {
            QDir().mkpath(absent);
            url = absent;
        } else if (where == u"file"_s) {
            url = u"file://"_s + absent;
        } else if (where == u"ssh closed"_s) {
            url = u"ssh://git@127.0.0.1:%1/notes.git"_s.arg(testservers::freePort());
        } else {
            url = u"https://alice@127.0.0.1:%1/git/notes.git"_s.arg(testservers::freePort());
        }
        const Outcome o = push ? Outcome(pushBranch(local, url, Branch, trackingRef(Branch), options))
                               : Outcome(fetchBranch(local, url, Branch, trackingRef(Branch), options));
        QCOMPARE(o.status, expected);
        QVERIFY(!o.message.isEmpty());
        QVERIFY(!QFileInfo(absent + u"/HEAD"_s).exists()); // nothing made a repository there
    }
};

QUILLMARK_TEST(TransportFaultTest)

#include "tst_transportfaults.moc"
