// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "support/testservers.h"
#include "sync/gitrepos.h"
#include "sync/knownhosts.h"
#include "sync/remoteurl.h"
#include "sync/transport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace notesync;
using namespace repos;
using testservers::run;

Q_DECLARE_METATYPE(notesync::Status)

namespace {

enum class Kind { SshKeyFile, SshAgent, Https, LocalPath, FileUrl };

} // namespace

class TransportTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;    // the servers' repositories, served by sshd (by path) and lighttpd alike
    QString m_askpass; // prints the right token
    QString m_knownHosts;
    std::unique_ptr<testservers::SshServer> m_ssh;
    std::unique_ptr<testservers::HttpServer> m_https;
    std::unique_ptr<testservers::SshAgent> m_agent;
    QByteArray m_savedHome;
    int m_repositories = 0;

    // A new bare repository: a notebook's sync repository, or a remote under m_root.
    QString newRepository(const QString &name)
    {
        const QString path = (name.startsWith(u"remote"_s) ? m_root : m_dir.path() + u"/local"_s) + u'/' + name +
                             QString::number(++m_repositories) + u".git"_s;
        return initBare(path);
    }

    QString urlOf(Kind kind, const QString &remote) const
    {
        switch (kind) {
        case Kind::SshKeyFile:
        case Kind::SshAgent:
            return m_ssh->url(remote);
        case Kind::Https:
            return m_https->url(QFileInfo(remote).fileName());
        case Kind::LocalPath:
            return remote;
        case Kind::FileUrl:
            return u"file://"_s + remote;
        }
        return {};
    }

    TransportOptions optionsFor(Kind kind) const
    {
        TransportOptions options;
        options.knownHostsFiles = {m_knownHosts};
        if (kind == Kind::SshKeyFile)
            options.keyFile = m_ssh->userKey();
        if (kind == Kind::Https) {
            options.caFile = m_https->caFile();
            QProcessEnvironment env;
            env.insert(u"GIT_ASKPASS"_s, m_askpass);
            options.credentials = askpassSource(env);
        }
        return options;
    }

    // The agent's socket is the process's, as for ssh: set for the rows that use it only.
    struct AgentScope
    {
        explicit AgentScope(const QString &socket)
        {
            if (!socket.isEmpty())
                qputenv("SSH_AUTH_SOCK", QFile::encodeName(socket));
        }
        ~AgentScope() { qunsetenv("SSH_AUTH_SOCK"); }
    };
    QString agentFor(Kind kind) const { return kind == Kind::SshAgent ? m_agent->socket() : QString(); }

    bool startServers(QString *why)
    {
        m_ssh = std::make_unique<testservers::SshServer>(m_dir.path() + u"/sshd"_s);
        m_https = std::make_unique<testservers::HttpServer>(m_dir.path() + u"/https"_s, m_root, User, Token);
        m_agent = std::make_unique<testservers::SshAgent>(m_dir.path() + u"/agent"_s);
        if (!m_ssh->start(why) || !m_https->start(why) || !m_agent->start(why) || !m_agent->add(m_ssh->userKey(), why))
            return false;
        return writeFile(m_knownHosts, m_ssh->knownHostsLine().toLatin1() + '\n');
    }

    static void addTransportRows()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("ssh, key file") << Kind::SshKeyFile;
        QTest::newRow("ssh, ssh-agent") << Kind::SshAgent;
        QTest::newRow("https, token from askpass") << Kind::Https;
        QTest::newRow("local path") << Kind::LocalPath;
        QTest::newRow("file URL") << Kind::FileUrl;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *program :
             {"sshd", "ssh-keygen", "ssh-agent", "ssh-add", "lighttpd", "openssl", "git", "git-http-backend"})
            QUILLMARK_REQUIRE_PROGRAM(QString::fromLatin1(program));
        // A home of the test's own: no key, known host or git setting of the user's takes part.
        m_savedHome = qgetenv("HOME");
        QDir().mkpath(m_dir.path() + u"/home/.ssh"_s);
        qputenv("HOME", QFile::encodeName(m_dir.path() + u"/home"_s));
        for (const char *name : {"SSH_AUTH_SOCK", "GIT_ASKPASS", "SSH_ASKPASS", "GIT_DIR", "GIT_WORK_TREE"})
            qunsetenv(name);
        setUpGitEnvironment();
        m_root = m_dir.path() + u"/served"_s;
        QDir().mkpath(m_root);
        m_knownHosts = m_dir.path() + u"/known_hosts"_s;
        m_askpass = m_dir.path() + u"/askpass"_s;
        QVERIFY(writeFile(m_askpass, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.prompts\"\nprintf '%s\\n' '" +
                                         Token.toUtf8() + "'\n"));
        QFile::setPermissions(m_askpass, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString why;
        QVERIFY2(startServers(&why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_agent.reset();
        m_https.reset();
        m_ssh.reset();
        qputenv("HOME", m_savedHome);
    }

    // A branch pushed from one machine's sync repository and fetched into another's arrives whole;
    // a second push of the same commit sends nothing, the next commit goes as a fast-forward.
    void pushAndFetch_data() { addTransportRows(); }
    void pushAndFetch()
    {
        QFETCH(Kind, kind);
        const AgentScope agent(agentFor(kind));
        const QString remote = newRepository(u"remote"_s);
        const QString a = newRepository(u"a"_s);
        const QString b = newRepository(u"b"_s);
        const QString url = urlOf(kind, remote);
        const TransportOptions options = optionsFor(kind);

        // An empty remote has no branch: done, with nothing fetched.
        const FetchOutcome empty = fetchBranch(b, url, Branch, trackingRef(Branch), options);
        QVERIFY2(empty.ok(), qPrintable(empty.message));
        QVERIFY(empty.tip.isEmpty());

        commit(a, {{u"layout"_s, "one\r\n"}}, u"first"_s);
        const QByteArray tip =
            commit(a, {{u"layout"_s, "one\r\ntwo\r\n"}, {u"n/1"_s, QByteArray(3000, 'x')}}, u"second"_s);
        const PushOutcome pushed = pushBranch(a, url, Branch, trackingRef(Branch), options);
        QVERIFY2(pushed.ok(), qPrintable(pushed.message));
        QCOMPARE(pushed.tip, tip);
        QVERIFY(!pushed.upToDate);
        QCOMPARE(tipOf(remote, u"refs/heads/main"_s), tip);
        QCOMPARE(tipOf(a, trackingRef(Branch)), tip);

        const FetchOutcome fetched = fetchBranch(b, url, Branch, trackingRef(Branch), options);
        QVERIFY2(fetched.ok(), qPrintable(fetched.message));
        QCOMPARE(fetched.tip, tip);
        QCOMPARE(tipOf(b, trackingRef(Branch)), tip);
        QCOMPARE(objectsOf(b, tip), objectsOf(a, tip));
        QVERIFY(tipOf(b, u"refs/heads/main"_s).isEmpty()); // only the tracking ref moves

        const PushOutcome again = pushBranch(a, url, Branch, trackingRef(Branch), options);
        QVERIFY2(again.ok(), qPrintable(again.message));
        QVERIFY(again.upToDate);

        const QByteArray next = commit(a, {{u"layout"_s, "one\r\ntwo\r\n"}, {u"n/2"_s, "new note"}}, u"third"_s);
        const PushOutcome forward = pushBranch(a, url, Branch, trackingRef(Branch), options);
        QVERIFY2(forward.ok(), qPrintable(forward.message));
        QCOMPARE(tipOf(remote, u"refs/heads/main"_s), next);
        const FetchOutcome second = fetchBranch(b, url, Branch, trackingRef(Branch), options);
        QVERIFY2(second.ok(), qPrintable(second.message));
        QCOMPARE(second.tip, next);
        QCOMPARE(objectsOf(b, next), objectsOf(a, next));

        if (kind == Kind::Https) {
            // The askpass program was asked as git asks it, with the user in the question.
            const QByteArray prompts = readFile(m_askpass + u".prompts"_s);
            const QByteArray asked =
                "Password for 'https://alice@127.0.0.1:" + QByteArray::number(m_https->port()) + "': ";
            QVERIFY2(prompts.contains(asked), prompts.constData());
        }
    }

    // Another machine pushed first: the push is refused, the remote keeps the other commit, and
    // after a fetch and a merge the push goes through.
    void pushRefusedWhenRemoteMoved_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("ssh") << Kind::SshKeyFile;
        QTest::newRow("https") << Kind::Https;
        QTest::newRow("local path") << Kind::LocalPath;
    }
    void pushRefusedWhenRemoteMoved()
    {
        QFETCH(Kind, kind);
        const AgentScope agent(agentFor(kind));
        const QString remote = newRepository(u"remote"_s);
        const QString a = newRepository(u"a"_s);
        const QString b = newRepository(u"b"_s);
        const QString url = urlOf(kind, remote);
        const TransportOptions options = optionsFor(kind);

        const QByteArray base = commit(a, {{u"n/1"_s, "base"}}, u"base"_s);
        QVERIFY(pushBranch(a, url, Branch, trackingRef(Branch), options).ok());
        QVERIFY(fetchBranch(b, url, Branch, trackingRef(Branch), options).ok());
        const QByteArray theirs = commit(b, {{u"n/1"_s, "theirs"}}, u"theirs"_s, base);
        QVERIFY(pushBranch(b, url, Branch, trackingRef(Branch), options).ok());

        const QByteArray ours = commit(a, {{u"n/1"_s, "ours"}}, u"ours"_s, base);
        const PushOutcome refused = pushBranch(a, url, Branch, trackingRef(Branch), options);
        QCOMPARE(refused.status, Status::RemoteMoved);
        QVERIFY(!refused.message.isEmpty());
        QCOMPARE(tipOf(remote, u"refs/heads/main"_s), theirs);
        QCOMPARE(tipOf(a, trackingRef(Branch)), base); // the tracking ref follows confirmed pushes only

        const FetchOutcome fetched = fetchBranch(a, url, Branch, trackingRef(Branch), options);
        QVERIFY2(fetched.ok(), qPrintable(fetched.message));
        QCOMPARE(fetched.tip, theirs);
        const QByteArray tree = git(a, {u"rev-parse"_s, QString::fromLatin1(ours) + u"^{tree}"_s});
        const QByteArray merge =
            git(a, {u"commit-tree"_s, QString::fromLatin1(tree), u"-p"_s, QString::fromLatin1(ours), u"-p"_s,
                    QString::fromLatin1(theirs), u"-m"_s, u"merge"_s});
        git(a, {u"update-ref"_s, u"refs/heads/main"_s, QString::fromLatin1(merge)});
        const PushOutcome pushed = pushBranch(a, url, Branch, trackingRef(Branch), options);
        QVERIFY2(pushed.ok(), qPrintable(pushed.message));
        QCOMPARE(tipOf(remote, u"refs/heads/main"_s), merge);
    }
};

QUILLMARK_TEST(TransportTest)

// The forms of remote a user writes, and those refused before anything is sent.
class RemoteUrlTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<RemoteKind>("transport");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("knownHostsName");
        QTest::newRow("ssh URL with a port")
            << u"ssh://git@Example.org:2222/srv/notes.git"_s << true << RemoteKind::Ssh << u"git"_s << u"example.org"_s
            << 2222 << u"/srv/notes.git"_s << u"[example.org]:2222"_s;
        QTest::newRow("ssh URL without a port")
            << u"ssh://example.org/notes.git"_s << true << RemoteKind::Ssh << QString() << u"example.org"_s << 22
            << u"/notes.git"_s << u"example.org"_s;
        QTest::newRow("git's short ssh form")
            << u"me@example.org:notes/book.git"_s << true << RemoteKind::Ssh << u"me"_s << u"example.org"_s << 22
            << u"notes/book.git"_s << u"example.org"_s;
        QTest::newRow("https") << u"https://me@example.org/me/notes.git"_s << true << RemoteKind::Https << u"me"_s
                               << u"example.org"_s << 443 << u"/me/notes.git"_s << u"example.org"_s;
        QTest::newRow("absolute path") << u"/srv/notes.git"_s << true << RemoteKind::Local << QString() << QString()
                                       << 0 << u"/srv/notes.git"_s << QString();
        QTest::newRow("file URL") << u"file:///srv/notes.git"_s << true << RemoteKind::Local << QString() << QString()
                                  << 0 << u"/srv/notes.git"_s << QString();
        QTest::newRow("a colon after a slash is a path")
            << u"./a:b"_s << true << RemoteKind::Local << QString() << QString() << 0 << QDir::currentPath() + u"/a:b"_s
            << QString();
        QTest::newRow("http sends the token unencrypted")
            << u"http://me@example.org/notes.git"_s << false << RemoteKind::Local << QString() << QString() << 0
            << QString() << QString();
        QTest::newRow("a password in the URL")
            << u"https://me:s3cr3t-word@example.org/notes.git"_s << false << RemoteKind::Local << QString() << QString()
            << 0 << QString() << QString();
        QTest::newRow("git protocol") << u"git://example.org/notes.git"_s << false << RemoteKind::Local << QString()
                                      << QString() << 0 << QString() << QString();
        QTest::newRow("no repository named") << u"https://example.org/"_s << false << RemoteKind::Local << QString()
                                             << QString() << 0 << QString() << QString();
        QTest::newRow("empty") << u"  "_s << false << RemoteKind::Local << QString() << QString() << 0 << QString()
                               << QString();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const RemoteUrl url = parseRemoteUrl(text);
        QCOMPARE(url.isValid(), valid);
        if (!valid) {
            QVERIFY(!url.error.isEmpty());
            QVERIFY2(!url.error.contains(u"s3cr3t"_s), qPrintable(url.error));
            return;
        }
        QTEST(url.transport, "transport");
        QTEST(url.user, "user");
        QTEST(url.host, "host");
        QTEST(url.port, "port");
        QTEST(url.path, "path");
        if (url.transport == RemoteKind::Ssh)
            QTEST(url.knownHostsName(), "knownHostsName");
    }
};

QUILLMARK_TEST(RemoteUrlTest)

// The askpass program is the user's choice: run as named, with no shell to read its name, and
// asked once; a refused answer is not asked for again.
class AskpassTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.path() + u'/' + name;
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private slots:
    void answer_data()
    {
        QTest::addColumn<QString>("gitAskpass");
        QTest::addColumn<QString>("sshAskpass");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<QByteArray>("expected"); // "-": no answer
        const QString args = script(u"args"_s, "printf '%s|%s\\r\\nsecond line\\n' \"$#\" \"$1\"\n");
        const QString spaced = script(u"ask pass $(x)"_s, "echo from-spaced\n");
        const QString other = script(u"other"_s, "echo from-ssh-askpass\n");
        const QString fails = script(u"fails"_s, "echo partial; exit 1\n");
        QTest::newRow("prompt as the one argument, first line, CR dropped")
            << args << QString() << 1 << QByteArray("1|Password for 'https://me@example.org': ");
        QTest::newRow("GIT_ASKPASS before SSH_ASKPASS")
            << args << other << 1 << QByteArray("1|Password for 'https://me@example.org': ");
        QTest::newRow("SSH_ASKPASS alone") << QString() << other << 1 << QByteArray("from-ssh-askpass");
        QTest::newRow("a name with spaces and $( ) is a name") << spaced << QString() << 1 << QByteArray("from-spaced");
        QTest::newRow("a command line is no program")
            << other + u"; touch "_s + m_dir.path() + u"/ran"_s << QString() << 1 << QByteArray("-");
        QTest::newRow("the program failed") << fails << QString() << 1 << QByteArray("-");
        QTest::newRow("none set") << QString() << QString() << 1 << QByteArray("-");
        QTest::newRow("a refused answer is not asked again") << args << QString() << 2 << QByteArray("-");
    }
    void answer()
    {
        QFETCH(QString, gitAskpass);
        QFETCH(QString, sshAskpass);
        QFETCH(int, attempt);
        QFETCH(QByteArray, expected);
        QProcessEnvironment env;
        env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        if (!gitAskpass.isEmpty())
            env.insert(u"GIT_ASKPASS"_s, gitAskpass);
        if (!sshAskpass.isEmpty())
            env.insert(u"SSH_ASKPASS"_s, sshAskpass);
        CredentialRequest request;
        request.kind = CredentialRequest::Kind::Token;
        request.url = u"https://me@example.org"_s;
        request.user = u"me"_s;
        request.attempt = attempt;
        const std::optional<QByteArray> answer = askpassSource(env)(request);
        if (expected == "-")
            QVERIFY(!answer);
        else
            QCOMPARE(answer.value_or("<none>"), expected);
        QVERIFY(!QFileInfo::exists(m_dir.path() + u"/ran"_s));
    }
};

QUILLMARK_TEST(AskpassTest)

#include "tst_transport.moc"
