// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quillmark --sync over ssh (the test's sshd, keys from an ssh-agent on one machine and from
// ~/.ssh/id_ed25519 on the other) and https (git http-backend behind the test's lighttpd, the
// token from an askpass program): two machines, two homes and two notebooks, the built program
// syncing them; what both did, byte for byte on both. And the faults: a server killed while it
// takes a push, a server key that is not known or has changed, a refused login.

#include "history/historystore.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/renumberstep.h"
#include "support/testregistry.h"
#include "support/testservers.h"
#include "sync/remote.h"
#include "sync/syncrepository.h"
#include "sync/syncstep.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

enum class Over { Ssh, Https };

const QString User = u"alice"_s;
const QString Token = u"tok-51c0e2aa9d"_s;
constexpr int RunTimeoutMs = 60000;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Output
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QByteArray said() const { return out + err; }
};

// The servers of one test class, and what a machine's environment needs to reach them.
class Servers
{
public:
    explicit Servers(Over over)
        : over(over)
    {}

    bool start(QString *why)
    {
        if (!dir.isValid()) {
            *why = u"no temporary folder"_s;
            return false;
        }
        root = dir.path() + u"/served"_s;
        QDir().mkpath(root);
        if (over == Over::Ssh) {
            ssh = std::make_unique<testservers::SshServer>(dir.path() + u"/sshd"_s);
            agent = std::make_unique<testservers::SshAgent>(dir.path() + u"/agent"_s);
            return ssh->start(why) && agent->start(why) && agent->add(ssh->userKey(), why);
        }
        https = std::make_unique<testservers::HttpServer>(dir.path() + u"/https"_s, root, User, Token);
        askpass = dir.path() + u"/askpass"_s;
        wrongAskpass = dir.path() + u"/wrong-askpass"_s;
        if (!writeFile(askpass, "#!/bin/sh\nprintf '%s\\n' '" + Token.toUtf8() + "'\n") ||
            !writeFile(wrongAskpass, "#!/bin/sh\nprintf '%s\\n' 'not-the-token'\n")) {
            *why = u"the askpass programs cannot be written"_s;
            return false;
        }
        for (const QString &program : {askpass, wrongAskpass})
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return https->start(why);
    }

    // A new, empty remote repository on the server, and its URL.
    QString newRemote()
    {
        const QString name = u"notebook%1.git"_s.arg(++remotes);
        QProcess git;
        git.start(u"git"_s, {u"init"_s, u"-q"_s, u"--bare"_s, root + u'/' + name});
        if (!git.waitForFinished() || git.exitCode() != 0)
            qWarning("git init of the remote failed");
        return over == Over::Ssh ? ssh->url(root + u'/' + name) : https->url(name);
    }
    QString remoteFolder(int n) const { return root + u"/notebook%1.git"_s.arg(n); }

    void kill() { over == Over::Ssh ? ssh->kill() : https->kill(); }
    bool restart(QString *why) { return over == Over::Ssh ? ssh->restart(why) : https->restart(why); }

    const Over over;
    QTemporaryDir dir;
    QString root;
    int remotes = 0;
    std::unique_ptr<testservers::SshServer> ssh;
    std::unique_ptr<testservers::SshAgent> agent;
    std::unique_ptr<testservers::HttpServer> https;
    QString askpass;
    QString wrongAskpass;
};

// One machine: a home of its own with its keys and known hosts, a notebook, and the window's
// commands as they change the files (the same renumbering steps, the history store following
// them in the store the program itself uses for this home).
class Machine
{
public:
    enum class Keys { Agent, KeyFile, None };

    Machine(Servers &servers, const QString &name, Keys keys = Keys::KeyFile, bool knowsHost = true)
        : servers(servers)
        , home(servers.dir.path() + u'/' + name + u"-"_s + QString::number(++s_count))
        , folder(home + u"/notebook/"_s)
        , m_keys(keys)
    {
        QDir().mkpath(home + u"/.ssh"_s);
        if (servers.over == Over::Ssh) {
            if (knowsHost)
                writeFile(home + u"/.ssh/known_hosts"_s, servers.ssh->knownHostsLine().toLatin1() + '\n');
            if (keys == Keys::KeyFile) {
                const QString key = home + u"/.ssh/id_ed25519"_s;
                QFile::copy(servers.ssh->userKey(), key);
                QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
            }
        }
    }

    // The built program: --sync, with `arguments` and this machine's folder.
    Output sync(const QStringList &arguments = {}, const QList<std::pair<QString, QString>> &extra = {}) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"SSH_AUTH_SOCK"_s,
                                    u"GIT_ASKPASS"_s, u"SSH_ASKPASS"_s, u"QUILLMARK_SYNC_CA_FILE"_s})
            env.remove(name);
        env.insert(u"HOME"_s, home);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        env.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        env.insert(u"XDG_STATE_HOME"_s, home + u"/state"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, servers.dir.path());
        if (servers.over == Over::Ssh && m_keys == Keys::Agent)
            env.insert(u"SSH_AUTH_SOCK"_s, servers.agent->socket());
        if (servers.over == Over::Https) {
            env.insert(u"GIT_ASKPASS"_s, servers.askpass);
            env.insert(u"QUILLMARK_SYNC_CA_FILE"_s, servers.https->caFile());
        }
        for (const auto &[name, value] : extra)
            value.isNull() ? env.remove(name) : env.insert(name, value);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home);
        process.start(QStringLiteral(QUILLMARK_EXECUTABLE), QStringList{u"--sync"_s} + arguments + QStringList{folder});
        Output result;
        if (!process.waitForFinished(RunTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    QStringList list(const QString &file) const
    {
        store::ListFile l;
        store::readListFile(folder + file, &l, nullptr);
        return l.entries;
    }
    void writeList(const QString &file, const QStringList &entries)
    {
        store::ListFile l;
        l.entries = entries;
        QDir().mkpath(folder);
        QVERIFY(store::writeListFile(folder + file, l, nullptr));
    }
    QStringList categories() const { return list(store::CategoryListFile); }
    QStringList tabs(int c) const { return list(store::TabListFileName(c)); }
    QByteArray note(int c, int t) const { return readFile(folder + store::NoteFileName(c, t)); }
    void edit(int c, int t, const QByteArray &bytes)
    {
        QDir().mkpath(folder);
        QVERIFY(store::writeFileAtomically(folder + store::NoteFileName(c, t), bytes, nullptr));
    }
    void renameTab(int c, int t, const QString &to)
    {
        QStringList names = tabs(c);
        names[t] = to;
        writeList(store::TabListFileName(c), names);
    }
    void renameCategory(int c, const QString &to)
    {
        QStringList names = categories();
        names[c] = to;
        writeList(store::CategoryListFile, names);
    }
    void moveRight(int c, int t) { step(store::planSwapTabs(folder, c, t, t + 1)); }
    void deleteTab(int c, int t)
    {
        trash(c, {t});
        step(store::planRemoveTab(folder, c, t, int(tabs(c).size())));
    }
    void deleteCategory(int c)
    {
        QList<int> all;
        for (int t = 0; t < tabs(c).size(); ++t)
            all << t;
        trash(c, all);
        store::RenumberStep s;
        QVERIFY(store::planDeleteCategory(folder, c, int(categories().size()), &s, nullptr));
        step(s);
    }
    void moveToCategory(int c, int t, int target)
    {
        step(store::planMoveTab(folder, c, t, int(tabs(c).size()), target, int(tabs(target).size())));
    }

    // Every list and note file of the notebook, byte for byte; the position file and the
    // settings are this machine's own and not synced.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            if (name == store::CategoryListFile || name.endsWith(u".tbs"_s) || name.endsWith(u".txt"_s))
                out.insert(name, readFile(folder + name));
        return out;
    }
    // The same, readable: each category and its tabs with their texts.
    QString described() const
    {
        QStringList out;
        const QStringList cats = categories();
        for (int c = 0; c < cats.size(); ++c) {
            out << u"["_s + cats[c] + u"]"_s;
            const QStringList names = tabs(c);
            for (int t = 0; t < names.size(); ++t)
                out << names[t] + u": "_s + QString::fromLatin1(note(c, t).toPercentEncoding(" :\\"));
        }
        return out.join(u'\n');
    }

    Servers &servers;
    const QString home;
    const QString folder;

private:
    // The history store the program uses for this home's notebook, open while `work` runs.
    void withStore(const std::function<void(history::HistoryStore &)> &work)
    {
        const QByteArray data = qgetenv("XDG_DATA_HOME"), state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + u"/data"_s));
        qputenv("XDG_STATE_HOME", QFile::encodeName(home + u"/state"_s));
        {
            history::HistoryStore store(folder);
            work(store);
            store.waitIdle();
        }
        qputenv("XDG_DATA_HOME", data);
        qputenv("XDG_STATE_HOME", state);
    }
    void trash(int c, const QList<int> &which)
    {
        history::TrashEntry entry;
        entry.kind = which.size() == 1 ? history::TrashEntry::Kind::Tab : history::TrashEntry::Kind::Category;
        entry.categoryEntry = categories().value(c);
        entry.categoryNumber = c;
        for (int t : which)
            entry.notes.append({tabs(c)[t], t, true, note(c, t), -1, {}});
        withStore([&](history::HistoryStore &store) { store.putInTrash(entry); });
    }
    // The step with the lists the tab commands write after it.
    void step(store::RenumberStep s)
    {
        const QStringList cats = categories();
        QMap<int, QMap<int, QString>> after;
        for (int c = 0; c < cats.size(); ++c) {
            const QStringList names = tabs(c);
            for (int t = 0; t < names.size(); ++t)
                if (const auto to = store::placeAfter(s, c, t))
                    after[to->first][to->second] = names[t];
        }
        QStringList newCats = cats;
        if (s.kind == store::RenumberStep::Kind::DeleteCategory)
            newCats.removeAt(s.category);
        store::ListFile l;
        l.entries = newCats;
        s.lists.append({store::CategoryListFile, l});
        for (int c = 0; c < newCats.size(); ++c) {
            store::ListFile t;
            t.entries = after.value(c).values();
            s.lists.append({store::TabListFileName(c), t});
        }
        withStore([&](history::HistoryStore &store) {
            // The store knows every note before the step moves them, as the window's store does.
            store.noteIdentities();
            QString error;
            QVERIFY2(store::runStep(folder, s, &error), qPrintable(error));
            store.renumbered(s.id, [&s](int c, int t) { return store::placeAfter(s, c, t); });
        });
    }

    Keys m_keys;
    static inline int s_count = 0;
};

// A machine's words in a case: "edit C T TEXT", "line C T N TEXT" (one line replaced, the note's
// line ends kept), "right C T", "delete C T", "deleteCategory C", "toCategory C T TARGET",
// "rename C T NAME", "renameCategory C NAME".
void act(Machine &m, const QString &what)
{
    const QStringList w = what.split(u' ');
    const int c = w.value(1).toInt(), t = w.value(2).toInt();
    if (w[0] == u"edit"_s) {
        m.edit(c, t, w[3].toLatin1());
    } else if (w[0] == u"line"_s) {
        const QByteArray bytes = m.note(c, t);
        const bool crlf = bytes.contains("\r\n");
        QList<QByteArray> lines = bytes.split('\n');
        lines[w[3].toInt()] = w.mid(4).join(u' ').toLatin1() + (crlf ? "\r" : "");
        m.edit(c, t, lines.join('\n'));
    } else if (w[0] == u"right"_s) {
        m.moveRight(c, t);
    } else if (w[0] == u"delete"_s) {
        m.deleteTab(c, t);
    } else if (w[0] == u"deleteCategory"_s) {
        m.deleteCategory(c);
    } else if (w[0] == u"toCategory"_s) {
        m.moveToCategory(c, t, w[3].toInt());
    } else if (w[0] == u"rename"_s) {
        m.renameTab(c, t, w[3]);
    } else if (w[0] == u"renameCategory"_s) {
        m.renameCategory(c, w[2]);
    } else {
        QFAIL(qPrintable(u"unknown action "_s + what));
    }
}

// A notebook on A, uploaded to a new remote; B's new folder takes it.
QString seed(Servers &servers, Machine &a, Machine &b)
{
    const QString remote = servers.newRemote();
    a.writeList(store::CategoryListFile, {u"Work"_s, u"Home"_s, u"Old"_s});
    QStringList work;
    for (int t = 0; t < 6; ++t) {
        work << u"w%1"_s.arg(t);
        a.edit(0, t, "line 1 of w" + QByteArray::number(t) + "\r\nline 2\r\nline 3\r\nline 4\r\n");
    }
    a.writeList(store::TabListFileName(0), work);
    a.writeList(store::TabListFileName(1), {u"h0"_s, u"h1"_s});
    a.edit(1, 0, "caf\xe9\r\nna\xefve\r\nthird\r\nfourth\r\n"); // Windows-1252
    a.edit(1, 1, "caf\xc3\xa9\nna\xc3\xafve\nthird\nfourth\n"); // UTF-8
    a.writeList(store::TabListFileName(2), {u"o0"_s, u"locked"_s});
    a.edit(2, 0, "old\r\n");
    a.edit(2, 1, "#locked2\nAAAA\nBBBB\nCCCC\n");
    Output r = a.sync({u"--remote"_s, remote});
    if (r.exitCode != 0)
        qWarning().noquote() << "A's upload:" << r.exitCode << r.err;
    r = b.sync({u"--remote"_s, remote});
    if (r.exitCode != 0)
        qWarning().noquote() << "B's first sync:" << r.exitCode << r.err;
    return remote;
}

struct Case
{
    const char *name;
    QString onA;
    QString onB;
    // A line of the merged notebook as described() puts it. B syncs after A, so B's side is the
    // one kept where both changed the same thing, and A's goes into the conflict tab.
    QString expected;
    bool conflict;
};

const QList<Case> Cases = {
    {"different notes edited", u"edit 0 1 A1"_s, u"edit 0 2 B2"_s, u"w2: B2"_s, false},
    {"different lines of one note", u"line 0 1 0 first A"_s, u"line 0 1 3 last B"_s,
     u"w1: first A%0D%0Aline 2%0D%0Aline 3%0D%0Alast B%0D%0A"_s, false},
    {"same line: conflict tab with both texts", u"line 0 1 1 from A"_s, u"line 0 1 1 from B"_s,
     u"w1 (conflict, HOST, DATE): line 1 of w1%0D%0Afrom A%0D%0Aline 3%0D%0Aline 4%0D%0A"_s, true},
    {"locked note edited on both", u"line 2 1 1 XXXX"_s, u"line 2 1 3 YYYY"_s,
     u"locked (conflict, HOST, DATE): %23locked2%0AXXXX%0ABBBB%0ACCCC%0A"_s, true},
    {"Windows-1252 note and UTF-8 note", u"line 1 0 0 A"_s, u"line 1 1 3 B"_s,
     u"h1: caf%C3%A9%0Ana%C3%AFve%0Athird%0AB%0A"_s, false},
    {"tab moved on A, its note edited on B", u"right 0 1"_s, u"edit 0 1 B1"_s, u"w1: B1"_s, false},
    {"first tab of a long category deleted on A, a later note edited on B", u"delete 0 0"_s, u"edit 0 4 B4"_s,
     u"w4: B4"_s, false},
    {"category deleted on A, one of its notes edited on B", u"deleteCategory 2"_s, u"edit 2 0 B0"_s, u"o0: B0"_s,
     false},
    {"Move to Category on A, an edit on B", u"toCategory 0 3 1"_s, u"edit 0 3 B3"_s, u"w3: B3"_s, false},
    {"renames on both", u"rename 0 0 fromA"_s, u"rename 0 0 fromB"_s, u"fromB: "_s, false},
};

bool copyTree(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(QFileInfo(to).absolutePath());
    QProcess cp;
    cp.start(u"cp"_s, {u"-a"_s, from, to});
    return cp.waitForFinished() && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}

bool startServers(Servers &servers, QString *why)
{
    for (const char *program : {"sshd", "ssh-keygen", "ssh-agent", "ssh-add", "lighttpd", "openssl", "git"})
        if (testservers::findProgram(QString::fromLatin1(program)).isEmpty()) {
            *why = u"%1 is not installed (make deps installs it)"_s.arg(QLatin1StringView(program));
            return false;
        }
    return servers.start(why);
}

} // namespace

// A part of the table of cases on one transport: each part is a CTest entry of its own. Every
// case starts from the same two machines in step, copied back to where they were seeded (the
// history store and the sync repository are named after the notebook's path).
class SyncCasesTest : public QObject
{
    Q_OBJECT
public:
    SyncCasesTest(Over over, int first, int count)
        : m_servers(over)
        , m_first(first)
        , m_count(count)
    {}

private slots:
    void initTestCase()
    {
        QString why;
        if (!startServers(m_servers, &why)) {
            // A program missing is a reason to skip outside CI; a server that does not start is
            // a failure everywhere.
            if (testservers::inCi() || !why.contains(u"not installed"_s))
                QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
        // A's keys come from the agent, B's from ~/.ssh/id_ed25519.
        m_a = std::make_unique<Machine>(m_servers, u"A"_s, Machine::Keys::Agent);
        m_b = std::make_unique<Machine>(m_servers, u"B"_s, Machine::Keys::KeyFile);
        seed(m_servers, *m_a, *m_b);
        QVERIFY(!m_a->files().isEmpty());
        QCOMPARE(m_b->files(), m_a->files());
        const QString saved = m_servers.dir.path() + u"/seeded/"_s;
        QVERIFY(copyTree(m_a->home, saved + u"A"_s) && copyTree(m_b->home, saved + u"B"_s) &&
                copyTree(m_servers.remoteFolder(1), saved + u"remote"_s));
    }
    void init()
    {
        const QString saved = m_servers.dir.path() + u"/seeded/"_s;
        QVERIFY(copyTree(saved + u"A"_s, m_a->home) && copyTree(saved + u"B"_s, m_b->home) &&
                copyTree(saved + u"remote"_s, m_servers.remoteFolder(1)));
    }
    void cases_data()
    {
        QTest::addColumn<QString>("onA");
        QTest::addColumn<QString>("onB");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("conflict");
        for (const Case &c : Cases.mid(m_first, m_count))
            QTest::newRow(c.name) << c.onA << c.onB << c.expected << c.conflict;
    }
    void cases()
    {
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        QFETCH(QString, expected);
        QFETCH(bool, conflict);
        Machine &a = *m_a;
        Machine &b = *m_b;
        act(a, onA);
        act(b, onB);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> before = a.files();
        Output r = a.sync(); // the remote each was given is kept
        QVERIFY2(r.exitCode == 0, r.said().constData());
        QCOMPARE(a.files(), before); // nothing came in yet
        r = b.sync();
        QVERIFY2(r.exitCode == (conflict ? 1 : 0), r.said().constData());
        r = a.sync();
        QVERIFY2(r.exitCode == 0, r.said().constData());

        // Both notebooks byte for byte the same, with what both did.
        QCOMPARE(a.files(), b.files());
        const QString merged = a.described();
        QString line = expected;
        line.replace(u"HOST"_s, QSysInfo::machineHostName())
            .replace(u"DATE"_s, QDate::currentDate().toString(Qt::ISODate));
        QVERIFY2(merged.split(u'\n').contains(line) || merged.contains(line), qPrintable(merged));
        QVERIFY2(!merged.contains(u"%3C%3C%3C%3C"_s) && !merged.contains(u"<<<<"_s), qPrintable(merged));
        // Once more: nothing moves.
        r = b.sync();
        QVERIFY2(r.exitCode == 0 && r.out.isEmpty(), r.said().constData());
        QCOMPARE(b.files(), a.files());
    }

private:
    Servers m_servers;
    int m_first;
    int m_count;
    std::unique_ptr<Machine> m_a;
    std::unique_ptr<Machine> m_b;
};

// What goes wrong on one transport while a sync runs: a server killed while it takes a push, a
// remote that moved between the fetch and the push; never reported as done, and the sync or the
// next one goes on.
class SyncFaultsTest : public QObject
{
    Q_OBJECT
public:
    explicit SyncFaultsTest(Over over)
        : m_servers(over)
    {}

private slots:
    void initTestCase()
    {
        QString why;
        if (!startServers(m_servers, &why)) {
            // A program missing is a reason to skip outside CI; a server that does not start is
            // a failure everywhere.
            if (testservers::inCi() || !why.contains(u"not installed"_s))
                QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
    }

    // The server takes A's push and is killed with SIGKILL before it answers (a hook holds it
    // there): the sync is an error, not done; once the server is back the next sync sends it, and
    // B gets it.
    void pushInterruptedByKillingTheServer()
    {
        Machine a(m_servers, u"A"_s, Machine::Keys::Agent);
        Machine b(m_servers, u"B"_s);
        seed(m_servers, a, b);
        QVERIFY(!b.files().isEmpty());
        QCOMPARE(b.files(), a.files());
        const QString hooks = m_servers.remoteFolder(m_servers.remotes) + u"/hooks/"_s;
        const QString reached = m_servers.dir.path() + u"/push-reached"_s;
        QVERIFY(writeFile(hooks + u"pre-receive"_s,
                          "#!/bin/sh\ncat >/dev/null\ntouch '" + QFile::encodeName(reached) + "'\nsleep 60\n"));
        QFile::setPermissions(hooks + u"pre-receive"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray tipBefore = readFile(m_servers.remoteFolder(m_servers.remotes) + u"/refs/heads/notebook"_s);

        a.edit(0, 2, "A's edit, pushed while the server dies\r\n");
        const QMap<QString, QByteArray> edited = a.files();
        QProcess sync;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"GIT_ASKPASS"_s);
        env.remove(u"SSH_AUTH_SOCK"_s);
        env.insert(u"HOME"_s, a.home);
        env.insert(u"XDG_CONFIG_HOME"_s, a.home + u"/config"_s);
        env.insert(u"XDG_DATA_HOME"_s, a.home + u"/data"_s);
        env.insert(u"XDG_STATE_HOME"_s, a.home + u"/state"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_servers.dir.path());
        if (m_servers.over == Over::Ssh) {
            env.insert(u"SSH_AUTH_SOCK"_s, m_servers.agent->socket());
        } else {
            env.insert(u"GIT_ASKPASS"_s, m_servers.askpass);
            env.insert(u"QUILLMARK_SYNC_CA_FILE"_s, m_servers.https->caFile());
        }
        env.remove(u"QT_QPA_PLATFORM"_s);
        sync.setProcessEnvironment(env);
        sync.start(QStringLiteral(QUILLMARK_EXECUTABLE), {u"--sync"_s, a.folder});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(reached), 8000);
        m_servers.kill();
        QVERIFY(sync.waitForFinished(RunTimeoutMs));
        QCOMPARE(sync.exitStatus(), QProcess::NormalExit);
        const QByteArray said = sync.readAllStandardOutput() + sync.readAllStandardError();
        // Not done, and said so: the server went away before it confirmed the push.
        QVERIFY2(sync.exitCode() == 2, said.constData());
        QVERIFY2(said.contains("cannot be written"), said.constData());
        QCOMPARE(a.files(), edited); // the notebook as it was
        QCOMPARE(readFile(m_servers.remoteFolder(m_servers.remotes) + u"/refs/heads/notebook"_s), tipBefore);

        QFile::remove(hooks + u"pre-receive"_s);
        QString why;
        QVERIFY2(m_servers.restart(&why), qPrintable(why));
        Output r = a.sync();
        QVERIFY2(r.exitCode == 0, r.said().constData());
        QVERIFY2(r.out.contains("out: the text of \"w2\""), r.out.constData());
        r = b.sync();
        QVERIFY2(r.exitCode == 0, r.said().constData());
        QCOMPARE(b.files(), edited);
        QCOMPARE(a.files(), edited);
    }

    // The remote moves between A's fetch and A's push (B's sync, by the built program, lands
    // there): the server refuses A's push as not following the branch, and A's sync fetches and
    // merges again instead of failing or pushing over B's.
    void remoteThatMovedMeanwhileIsMergedAgain()
    {
        Machine a(m_servers, u"A"_s);
        Machine b(m_servers, u"B"_s);
        const QString remote = seed(m_servers, a, b);
        QVERIFY(!b.files().isEmpty());
        b.edit(0, 3, "from B\r\n");
        a.edit(0, 4, "from A\r\n");

        class Racing : public notesync::Transport
        {
        public:
            Racing(std::unique_ptr<notesync::Transport> inner, std::function<void()> meanwhile)
                : m_inner(std::move(inner))
                , m_meanwhile(std::move(meanwhile))
            {}
            bool fetch(notesync::Repository &r, std::optional<QByteArray> *h, QString *e) override
            {
                return m_inner->fetch(r, h, e);
            }
            bool push(notesync::Repository &r, const QByteArray &c, bool *refused, QString *e) override
            {
                if (const std::function<void()> meanwhile = std::exchange(m_meanwhile, nullptr))
                    meanwhile();
                ++pushes;
                const bool done = m_inner->push(r, c, refused, e);
                refusals += *refused ? 1 : 0;
                return done;
            }
            int pushes = 0;
            int refusals = 0;

        private:
            std::unique_ptr<notesync::Transport> m_inner;
            std::function<void()> m_meanwhile;
        };
        notesync::TransportOptions options;
        if (m_servers.over == Over::Ssh) {
            options.keyFile = a.home + u"/.ssh/id_ed25519"_s;
            options.knownHostsFiles = {a.home + u"/.ssh/known_hosts"_s};
        } else {
            options.caFile = m_servers.https->caFile();
            QProcessEnvironment env;
            env.insert(u"GIT_ASKPASS"_s, m_servers.askpass);
            options.credentials = notesync::askpassSource(env);
        }
        Racing racing(notesync::networkTransport(remote, options), [&] {
            const Output r = b.sync();
            QVERIFY2(r.exitCode == 0, r.said().constData());
        });
        // A's sync in this process, on the history store and sync repository its program uses.
        const QByteArray data = qgetenv("XDG_DATA_HOME"), state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(a.home + u"/data"_s));
        qputenv("XDG_STATE_HOME", QFile::encodeName(a.home + u"/state"_s));
        notesync::SyncResult result;
        {
            history::HistoryStore store(a.folder);
            notesync::Repository repo(notesync::repositoryFolderFor(a.folder));
            result = notesync::syncNotebook(a.folder, store, repo, racing, {QSysInfo::machineHostName(), 3});
            store.waitIdle();
        }
        qputenv("XDG_DATA_HOME", data);
        qputenv("XDG_STATE_HOME", state);
        QVERIFY2(result.outcome == notesync::SyncResult::Outcome::InStep, qPrintable(result.error));
        QCOMPARE(racing.pushes, 2);
        QCOMPARE(racing.refusals, 1);
        QCOMPARE(a.note(0, 3), QByteArray("from B\r\n"));
        QCOMPARE(a.note(0, 4), QByteArray("from A\r\n"));
        const Output r = b.sync();
        QVERIFY2(r.exitCode == 0, r.said().constData());
        QCOMPARE(b.files(), a.files());
    }

private:
    Servers m_servers;
};

// Refused before anything is sent, on one transport: an ssh server's key not known or changed,
// no key the server takes, a wrong or missing https token, a certificate of an authority not
// trusted.
class SyncRefusalsTest : public QObject
{
    Q_OBJECT
public:
    explicit SyncRefusalsTest(Over over)
        : m_servers(over)
    {}

private slots:
    void initTestCase()
    {
        QString why;
        if (!startServers(m_servers, &why)) {
            if (testservers::inCi() || !why.contains(u"not installed"_s))
                QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
    }

    void refused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        if (m_servers.over == Over::Ssh) {
            QTest::newRow("server key unknown") << u"unknown"_s << 2 << u"is not known"_s;
            QTest::newRow("server key changed") << u"changed"_s << 2 << u"has changed"_s;
            QTest::newRow("no key the server takes") << u"nokey"_s << 2 << u"authentication refused"_s;
        } else {
            QTest::newRow("wrong token") << u"token"_s << 2 << u"authentication refused"_s;
            QTest::newRow("no askpass program") << u"noaskpass"_s << 2 << u"authentication refused"_s;
            QTest::newRow("authority not trusted") << u"noca"_s << 2 << u"certificate refused"_s;
        }
    }

    // Refused before anything is sent: exit 2, the reason (with the server key's fingerprint),
    // the notebook untouched; with the cause gone, the same command syncs.
    void refused()
    {
        QFETCH(QString, what);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const bool ssh = m_servers.over == Over::Ssh;
        Machine m(m_servers, u"C"_s, what == u"nokey"_s ? Machine::Keys::None : Machine::Keys::KeyFile,
                  what != u"unknown"_s);
        if (what == u"changed"_s) {
            // Another key of the same type for the same host and port in known_hosts.
            const QString other = m_servers.dir.path() + u"/other_host_key"_s;
            QFile::remove(other);
            QFile::remove(other + u".pub"_s);
            QString why;
            QVERIFY2(testservers::run(u"ssh-keygen"_s,
                                      {u"-q"_s, u"-N"_s, QString(), u"-t"_s, u"ed25519"_s, u"-f"_s, other}, &why),
                     qPrintable(why));
            const QList<QByteArray> pub = readFile(other + u".pub"_s).split(' ');
            QVERIFY(
                writeFile(m.home + u"/.ssh/known_hosts"_s, "[127.0.0.1]:" + QByteArray::number(m_servers.ssh->port()) +
                                                               ' ' + pub[0] + ' ' + pub[1] + '\n'));
        }
        m.writeList(store::CategoryListFile, {u"Mine"_s});
        m.writeList(store::TabListFileName(0), {u"only"_s});
        m.edit(0, 0, "kept as it is\r\n");
        const QMap<QString, QByteArray> before = m.files();
        QList<std::pair<QString, QString>> extra;
        if (what == u"token"_s)
            extra.append({u"GIT_ASKPASS"_s, m_servers.wrongAskpass});
        if (what == u"noaskpass"_s)
            extra.append({u"GIT_ASKPASS"_s, QString()});
        if (what == u"noca"_s)
            extra.append({u"QUILLMARK_SYNC_CA_FILE"_s, QString()});
        const QString remote = m_servers.newRemote();
        Output r = m.sync({u"--remote"_s, remote}, extra);
        QVERIFY2(r.exitCode == exitCode, r.said().constData());
        QVERIFY2(r.err.contains(said.toUtf8()), r.err.constData());
        QVERIFY2(!r.err.contains(Token.toUtf8()) && !r.err.contains("not-the-token"), r.err.constData());
        if (ssh && (what == u"unknown"_s || what == u"changed"_s)) {
            QString why;
            const QByteArray listed =
                testservers::run(u"ssh-keygen"_s, {u"-lf"_s, m_servers.ssh->hostPublicKey()}, &why).value_or("");
            const QByteArray fingerprint = listed.split(' ').value(1);
            QVERIFY(fingerprint.startsWith("SHA256:"));
            QVERIFY2(r.err.contains(fingerprint), r.err.constData());
        }
        QCOMPARE(m.files(), before);
        QCOMPARE(readFile(m_servers.remoteFolder(m_servers.remotes) + u"/refs/heads/notebook"_s),
                 QByteArray("<missing>"));

        // The cause gone: the same command without --remote syncs with the remote it kept.
        QList<std::pair<QString, QString>> fixed;
        if (ssh && what != u"nokey"_s)
            QVERIFY(writeFile(m.home + u"/.ssh/known_hosts"_s, m_servers.ssh->knownHostsLine().toLatin1() + '\n'));
        if (what == u"nokey"_s)
            fixed.append({u"SSH_AUTH_SOCK"_s, m_servers.agent->socket()});
        r = m.sync({}, fixed);
        QVERIFY2(r.exitCode == 0, r.said().constData());
        QVERIFY2(r.out.contains("out: the tab \"only\""), r.out.constData());
        QCOMPARE(m.files(), before);
    }

private:
    Servers m_servers;
};

// The table in parts of a few seconds each, also while the whole suite runs at once: an ssh case
// takes about twice an https one (two ssh logins a sync).
constexpr int SshCasesPerPart = 1;
constexpr int HttpsCasesPerPart = 2;

[[maybe_unused]] static const int Registered = [] {
    static QList<QByteArray> names; // the registry keeps the names' pointers
    for (const auto &[over, prefix, perPart] : {std::tuple{Over::Ssh, "SshSyncCases", SshCasesPerPart},
                                                std::tuple{Over::Https, "HttpsSyncCases", HttpsCasesPerPart}}) {
        for (int part = 0; part * perPart < Cases.size(); ++part) {
            names.append(prefix + QByteArray::number(part + 1));
            const Over o = over;
            const int first = part * perPart, count = perPart;
            testing::registerTest(names.last().constData(),
                                  [o, first, count] { return std::make_unique<SyncCasesTest>(o, first, count); });
        }
    }
    testing::registerTest("SshSyncFaults", [] { return std::make_unique<SyncFaultsTest>(Over::Ssh); });
    testing::registerTest("HttpsSyncFaults", [] { return std::make_unique<SyncFaultsTest>(Over::Https); });
    testing::registerTest("SshSyncRefusals", [] { return std::make_unique<SyncRefusalsTest>(Over::Ssh); });
    testing::registerTest("HttpsSyncRefusals", [] { return std::make_unique<SyncRefusalsTest>(Over::Https); });
    return 0;
}();

#include "tst_syncremotes.moc"
