// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "support/testservers.h"
#include "sync/gitrepos.h"
#include "sync/knownhosts.h"
#include "sync/transport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace notesync;
using namespace repos;

namespace {

// What known_hosts holds for the test's server.
enum class Listed {
    Plain,      // [127.0.0.1]:port keytype key
    Hashed,     // as ssh-keygen -H writes it
    InHome,     // plain, in ~/.ssh/known_hosts, with no file given by the caller
    Nothing,    // an empty file
    OnPort22,   // the host without its port: another server
    OtherKey,   // the host and port with another key of the same type
    Revoked,    // the key listed, and revoked too
    OtherTypes, // the host with a key of another type only
};

} // namespace

// The server's key against known_hosts, on a real sshd with a key of each type: a known key lets
// the transfer go on; any other is refused with the key's fingerprint as ssh-keygen -l prints it,
// and nothing is ever added to a known_hosts file.
class HostKeyTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_savedHome;
    int m_servers = 0;

    QString home() const { return m_dir.path() + u"/home"_s; }

    // A line for [127.0.0.1]:port with a key made for it, of `type`.
    QString lineWithNewKey(int port, const QString &type)
    {
        const QString file = m_dir.path() + u"/other_"_s + type + QString::number(++m_servers);
        QString why;
        run(u"ssh-keygen"_s, {u"-q"_s, u"-N"_s, QString(), u"-t"_s, type, u"-f"_s, file}, &why);
        const QList<QByteArray> fields = readFile(file + u".pub"_s).trimmed().split(' ');
        return u"[127.0.0.1]:%1 %2 %3"_s.arg(port).arg(QString::fromLatin1(fields.value(0)),
                                                       QString::fromLatin1(fields.value(1)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *program : {"sshd", "ssh-keygen", "git"})
            QUILLMARK_REQUIRE_PROGRAM(QString::fromLatin1(program));
        m_savedHome = qgetenv("HOME");
        QDir().mkpath(home() + u"/.ssh"_s);
        qputenv("HOME", QFile::encodeName(home()));
        qunsetenv("SSH_AUTH_SOCK");
        setUpGitEnvironment();
    }
    void cleanupTestCase() { qputenv("HOME", m_savedHome); }

    void serverKey_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Listed>("listed");
        QTest::addColumn<Status>("expected");
        QTest::newRow("ed25519, plain line") << u"ed25519"_s << Listed::Plain << Status::Done;
        QTest::newRow("ed25519, hashed line") << u"ed25519"_s << Listed::Hashed << Status::Done;
        QTest::newRow("ed25519, in ~/.ssh/known_hosts") << u"ed25519"_s << Listed::InHome << Status::Done;
        QTest::newRow("ecdsa, plain line") << u"ecdsa"_s << Listed::Plain << Status::Done;
        QTest::newRow("rsa, hashed line") << u"rsa"_s << Listed::Hashed << Status::Done;
        QTest::newRow("unknown: nothing listed") << u"ed25519"_s << Listed::Nothing << Status::HostKeyUnknown;
        QTest::newRow("unknown: listed for port 22 only") << u"ed25519"_s << Listed::OnPort22 << Status::HostKeyUnknown;
        QTest::newRow("unknown: known with another type only")
            << u"ecdsa"_s << Listed::OtherTypes << Status::HostKeyUnknown;
        QTest::newRow("changed: another ed25519 key") << u"ed25519"_s << Listed::OtherKey << Status::HostKeyChanged;
        QTest::newRow("changed: another rsa key, hashed") << u"rsa"_s << Listed::OtherKey << Status::HostKeyChanged;
        QTest::newRow("revoked") << u"ed25519"_s << Listed::Revoked << Status::HostKeyChanged;
    }
    void serverKey()
    {
        QFETCH(QString, type);
        QFETCH(Listed, listed);
        QFETCH(Status, expected);
        const QString folder = m_dir.path() + u"/server"_s + QString::number(++m_servers);
        testservers::SshServer server(folder, type);
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        const QString remote = initBare(folder + u"/remote.git"_s);
        const QString local = initBare(folder + u"/local.git"_s);

        QString lines;
        switch (listed) {
        case Listed::Plain:
        case Listed::InHome:
            lines = server.knownHostsLine();
            break;
        case Listed::Hashed:
            lines = server.knownHostsLine(true);
            break;
        case Listed::Nothing:
            break;
        case Listed::OnPort22:
            lines = server.knownHostsLine().replace(u"[127.0.0.1]:%1"_s.arg(server.port()), u"127.0.0.1"_s);
            break;
        case Listed::OtherKey: {
            // The host and port with a key of the same type that is not the server's; for RSA under
            // a hashed name.
            lines = lineWithNewKey(server.port(), type) + u"\n# an earlier key\n"_s;
            if (type == u"rsa"_s)
                lines = server.knownHostsLine(true).section(u' ', 0, 0) + u' ' + lines.section(u' ', 1);
            break;
        }
        case Listed::Revoked:
            lines = server.knownHostsLine() + u"\n@revoked * "_s + server.knownHostsLine().section(u' ', 1);
            break;
        case Listed::OtherTypes:
            lines = lineWithNewKey(server.port(), u"ed25519"_s);
            break;
        }
        QVERIFY(!lines.startsWith(u' ') && (listed == Listed::Nothing || !lines.isEmpty()));
        const QString knownHosts =
            listed == Listed::InHome ? home() + u"/.ssh/known_hosts"_s : folder + u"/known_hosts"_s;
        QVERIFY(writeFile(knownHosts, lines.toLatin1() + '\n'));
        const QByteArray before = readFile(knownHosts);

        TransportOptions options;
        options.keyFile = server.userKey();
        if (listed != Listed::InHome)
            options.knownHostsFiles = {knownHosts};
        const FetchOutcome fetched = fetchBranch(local, server.url(remote), u"main"_s, trackingRef(u"main"_s), options);
        QCOMPARE(fetched.status, expected);
        if (expected == Status::Done) {
            QVERIFY(fetched.message.isEmpty());
        } else {
            // The fingerprint a user checks with the server's owner, as ssh-keygen shows it.
            QString keygenWhy;
            const QList<QByteArray> keygen =
                run(u"ssh-keygen"_s, {u"-lf"_s, server.hostPublicKey()}, &keygenWhy).value_or(QByteArray()).split(' ');
            const QString fingerprint = QString::fromLatin1(keygen.value(1));
            QVERIFY(fingerprint.startsWith(u"SHA256:"_s));
            QCOMPARE(fetched.fingerprint, fingerprint);
            QCOMPARE(u'(' + fetched.keyType + u')', QString::fromLatin1(keygen.last().trimmed()));
            QVERIFY2(fetched.message.contains(fingerprint), qPrintable(fetched.message));
            QVERIFY2(fetched.message.contains(u"[127.0.0.1]:%1"_s.arg(server.port())), qPrintable(fetched.message));
        }
        QCOMPARE(readFile(knownHosts), before);
        QVERIFY(listed == Listed::InHome || !QFileInfo::exists(home() + u"/.ssh/known_hosts"_s));
        QFile::remove(home() + u"/.ssh/known_hosts"_s);
    }

    // The pattern rules of a line's first field, which decide which lines speak for a server.
    void patterns_data()
    {
        QTest::addColumn<QByteArray>("patterns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("the name") << QByteArray("git.example.org") << u"git.example.org"_s << true;
        QTest::newRow("without case") << QByteArray("Git.Example.ORG") << u"git.example.org"_s << true;
        QTest::newRow("one of a list") << QByteArray("a.example.org,git.example.org") << u"git.example.org"_s << true;
        QTest::newRow("a star") << QByteArray("*.example.org") << u"git.example.org"_s << true;
        QTest::newRow("a star needs its dot") << QByteArray("*.example.org") << u"example.org"_s << false;
        QTest::newRow("a question mark") << QByteArray("git?.example.org") << u"git2.example.org"_s << true;
        QTest::newRow("a port in brackets")
            << QByteArray("[git.example.org]:2222") << u"[git.example.org]:2222"_s << true;
        QTest::newRow("another port") << QByteArray("[git.example.org]:2200") << u"[git.example.org]:2222"_s << false;
        QTest::newRow("no port is port 22") << QByteArray("git.example.org") << u"[git.example.org]:2222"_s << false;
        QTest::newRow("a negation rules the line out")
            << QByteArray("*.example.org,!evil.example.org") << u"evil.example.org"_s << false;
        QTest::newRow("whatever comes first")
            << QByteArray("!evil.example.org,*.example.org") << u"evil.example.org"_s << false;
        QTest::newRow("a negation alone takes nothing")
            << QByteArray("!evil.example.org") << u"git.example.org"_s << false;
        QTest::newRow("a part of a name is no match") << QByteArray("example.org") << u"git.example.org"_s << false;
    }
    void patterns()
    {
        QFETCH(QByteArray, patterns);
        QFETCH(QString, name);
        QTEST(hostPatternsMatch(patterns, name), "matches");
    }
};

QUILLMARK_TEST(HostKeyTest)

#include "tst_hostkeys.moc"
