// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two starts of the real program on one notebook, as separate processes on the offscreen
// platform: the second hands over to the first window and ends; after the first is killed the
// next start takes its lock over.

#include "app/notebooklock.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <deque>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int StartTimeoutMs = 60000;

// One start of the program and what it wrote on standard error.
struct Run
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray errors;

    const QByteArray &stderrText()
    {
        errors += process->readAllStandardError();
        return errors;
    }
};

// A home, a runtime folder and a notebook of their own; every start is killed at the end.
class Starts
{
public:
    Starts()
    {
        for (const QString &folder : {u"home"_s, u"run"_s, u"start"_s, u"notebook"_s, u"state"_s, u"data"_s})
            QDir(m_root.path()).mkpath(folder);
        QFile::link(path(u"notebook"_s), path(u"link"_s));
        write(u"notebook/categori"_s, "Work\r\n");
        write(u"notebook/tab0.tbs"_s, "first\r\n");
    }
    ~Starts()
    {
        for (Run &run : m_runs) {
            if (run.process->state() != QProcess::NotRunning) {
                run.process->kill();
                run.process->waitForFinished(StartTimeoutMs);
            }
        }
    }
    Starts(const Starts &) = delete;
    Starts &operator=(const Starts &) = delete;

    bool isValid() const { return m_root.isValid(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // Starts the program with its own settings, which name `workingDir` as the notebook, and with
    // `launch` added to its environment.
    Run &start(const QString &workingDir, const QList<std::pair<QString, QString>> &launch = {})
    {
        const QString config = path(u"config%1"_s.arg(m_runs.size()));
        QDir().mkpath(config);
        write(config + u"/Orvane.ini"_s, "[Pennard\\Folders]\r\nWorkingDir=" + QFile::encodeName(workingDir) + "\r\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"HOME"_s, path(u"home"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, config);
        env.insert(u"XDG_RUNTIME_DIR"_s, path(u"run"_s));
        env.insert(u"XDG_STATE_HOME"_s, path(u"state"_s));
        env.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        env.insert(u"QUILLMARK_TRACE_NOTEBOOK_LOCK"_s, u"1"_s);
        for (const QString &name : {u"XDG_ACTIVATION_TOKEN"_s, u"DESKTOP_STARTUP_ID"_s})
            env.remove(name);
        for (const auto &[name, value] : launch)
            env.insert(name, value);
        m_runs.emplace_back();
        Run &run = m_runs.back();
        run.process->setProcessEnvironment(env);
        run.process->setWorkingDirectory(path(u"start"_s));
        run.process->setStandardInputFile(QProcess::nullDevice());
        run.process->setStandardOutputFile(QProcess::nullDevice());
        run.process->start(QStringLiteral(QUILLMARK_EXECUTABLE), {});
        return run;
    }

    // The notebook locks in the runtime folder.
    QStringList lockFiles() const
    {
        QStringList files;
        const QDir locks(path(u"run/quillmark"_s));
        for (const QString &name : locks.entryList({u"*.lock"_s}, QDir::Files))
            files << locks.filePath(name);
        return files;
    }

private:
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(QDir(m_root.path()).filePath(relative));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }

    QTemporaryDir m_root;
    std::deque<Run> m_runs; // a deque: the runs handed out stay where they are
};

qint64 lockHolder(const QString &lockFile)
{
    qint64 pid = 0;
    QLockFile(lockFile).getLockInfo(&pid, nullptr, nullptr);
    return pid;
}

sockaddr_un addressOf(const QString &socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
    return address;
}

// Sends `request` to the socket at `socketPath` as a stranger would, and returns what came back
// before the other side closed; "<no connection>" when nobody listens.
QByteArray exchange(const QString &socketPath, const QByteArray &request)
{
    const sockaddr_un address = addressOf(socketPath);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return "<no connection>";
    }
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray answer;
    for (;;) {
        pollfd one{fd, POLLIN, 0};
        char buffer[256];
        const ssize_t got = ::poll(&one, 1, StartTimeoutMs) > 0 ? ::read(fd, buffer, sizeof buffer) : -1;
        if (got <= 0)
            break;
        answer.append(buffer, got);
    }
    ::close(fd);
    return answer;
}

// A window of an earlier version on the socket `listener`: it reads a line of at most 64 bytes
// and answers a bare "raise" alone. The lines it was sent, until it answered one.
QByteArrayList serveAsAnEarlierWindow(int listener)
{
    QByteArrayList lines;
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired() && !lines.contains("raise\n")) {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        QByteArray line;
        while (!line.contains('\n') && line.size() < 64) {
            pollfd in{fd, POLLIN, 0};
            char buffer[64];
            const ssize_t got = ::poll(&in, 1, 2000) > 0 ? ::read(fd, buffer, size_t(64 - line.size())) : -1;
            if (got <= 0)
                break;
            line.append(buffer, got);
        }
        lines << line;
        if (line == "raise\n")
            ::send(fd, "ok\n", 3, MSG_NOSIGNAL);
        ::close(fd);
    }
    return lines;
}

} // namespace

class SecondStartTest : public QObject
{
    Q_OBJECT
private slots:
    void aSecondStartHandsOverAndAKilledHolderIsTakenOver_data();
    void aSecondStartHandsOverAndAKilledHolderIsTakenOver();
    void theLaunchOfASecondStartReachesTheFirstWindow();
    void aWindowOfAnEarlierVersionIsAskedTheWayItKnows();
    void aStartFromTheHomeFolderWithAFolderMakesNothingElse();
};

void SecondStartTest::aSecondStartHandsOverAndAKilledHolderIsTakenOver_data()
{
    // How the later starts name the notebook the first one opened.
    QTest::addColumn<QString>("sameNotebook");
    QTest::newRow("same path") << u"notebook/"_s;
    QTest::newRow("through a link") << u"link/"_s;
    QTest::newRow("with a detour") << u"notebook/../notebook"_s;
}

void SecondStartTest::aSecondStartHandsOverAndAKilledHolderIsTakenOver()
{
    QFETCH(QString, sameNotebook);
    Starts starts;
    QVERIFY(starts.isValid());

    Run &first = starts.start(starts.path(u"notebook/"_s));
    QVERIFY2(first.process->waitForStarted(StartTimeoutMs), qPrintable(first.process->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(first.stderrText().contains("quillmark: notebook lock taken"), StartTimeoutMs);
    const QStringList locks = starts.lockFiles();
    QCOMPARE(locks.size(), 1);
    QCOMPARE(lockHolder(locks.first()), first.process->processId());

    // The second start asks the first window to the front and ends without a window of its own.
    Run &second = starts.start(starts.path(sameNotebook));
    QVERIFY(second.process->waitForFinished(StartTimeoutMs));
    QCOMPARE(second.process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process->exitCode(), 0);
    QVERIFY2(second.stderrText().contains("quillmark: handed over"), second.errors.constData());
    QVERIFY2(!second.errors.contains("notebook lock taken"), second.errors.constData());
    QTRY_VERIFY_WITH_TIMEOUT(first.stderrText().contains("quillmark: raise requested"), StartTimeoutMs);
    QCOMPARE(first.process->state(), QProcess::Running);
    QCOMPARE(starts.lockFiles(), locks);
    QCOMPARE(lockHolder(locks.first()), first.process->processId());

    // Killed, the first leaves its lock behind; the next start takes it over and stays.
    first.process->kill();
    QVERIFY(first.process->waitForFinished(StartTimeoutMs));
    QCOMPARE(first.process->exitStatus(), QProcess::CrashExit);
    QCOMPARE(starts.lockFiles(), locks);
    Run &third = starts.start(starts.path(sameNotebook));
    QTRY_VERIFY_WITH_TIMEOUT(third.stderrText().contains("quillmark: notebook lock taken"), StartTimeoutMs);
    QVERIFY2(!third.errors.contains("handed over"), third.errors.constData());
    QCOMPARE(lockHolder(locks.first()), third.process->processId());
    QCOMPARE(third.process->state(), QProcess::Running);

    // A fourth start hands over to the new holder.
    Run &fourth = starts.start(starts.path(u"notebook"_s));
    QVERIFY(fourth.process->waitForFinished(StartTimeoutMs));
    QCOMPARE(fourth.process->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(third.stderrText().contains("quillmark: raise requested"), StartTimeoutMs);
    QCOMPARE(third.process->state(), QProcess::Running);
}

void SecondStartTest::theLaunchOfASecondStartReachesTheFirstWindow()
{
    Starts starts;
    QVERIFY(starts.isValid());
    const QString notebook = starts.path(u"notebook/"_s);
    Run &first = starts.start(notebook);
    QTRY_VERIFY_WITH_TIMEOUT(first.stderrText().contains("quillmark: notebook lock taken"), StartTimeoutMs);

    // The tokens a launcher gave the second start are what the first window activates with.
    Run &second = starts.start(notebook, {{u"XDG_ACTIVATION_TOKEN"_s, u"wl-7f3a:token_1"_s},
                                          {u"DESKTOP_STARTUP_ID"_s, u"launcher/quillmark-42-host_TIME1234567"_s}});
    QVERIFY(second.process->waitForFinished(StartTimeoutMs));
    QCOMPARE(second.process->exitCode(), 0);
    QVERIFY2(second.stderrText().contains("quillmark: handed over"), second.errors.constData());
    QTRY_VERIFY_WITH_TIMEOUT(
        first.stderrText().contains(
            "quillmark: launch activation=wl-7f3a:token_1 startup=launcher/quillmark-42-host_TIME1234567\n"),
        StartTimeoutMs);

    // Lines on the socket that are not quite a request are refused, and the window carries on.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", starts.path(u"run"_s));
    const QString socket = NotebookLock::serverPath(notebook);
    const QByteArrayList crafted = {
        "raise xdg-activation-token=" + QByteArray(4000, 'A') + '\n',
        "raise xdg-activation-token=a\x1b[2J\n",
        "raise desktop-startup-id=$(true)\tx\n",
        QByteArray(100000, 'r'),
    };
    for (const QByteArray &line : crafted)
        QCOMPARE(exchange(socket, line), QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(first.stderrText().count("quillmark: request refused"), crafted.size(), StartTimeoutMs);
    QCOMPARE(first.process->state(), QProcess::Running);
    QCOMPARE(exchange(socket, "raise\n"), QByteArray("ok\n"));

    // Values that are no tokens stay where they are: the start hands over without them.
    Run &third = starts.start(
        notebook, {{u"XDG_ACTIVATION_TOKEN"_s, u"split token"_s}, {u"DESKTOP_STARTUP_ID"_s, QString(300, u'x')}});
    QVERIFY(third.process->waitForFinished(StartTimeoutMs));
    QCOMPARE(third.process->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(first.stderrText().count("quillmark: launch activation= startup=\n"), 2, StartTimeoutMs);
    QCOMPARE(first.process->state(), QProcess::Running);
}

void SecondStartTest::aWindowOfAnEarlierVersionIsAskedTheWayItKnows()
{
    // This test holds the notebook's lock and socket as a window of an earlier version would.
    Starts starts;
    QVERIFY(starts.isValid());
    const QString notebook = starts.path(u"notebook/"_s);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", starts.path(u"run"_s));
    QLockFile lock(NotebookLock::lockFilePath(notebook));
    QVERIFY(lock.tryLock(0));
    const sockaddr_un address = addressOf(NotebookLock::serverPath(notebook));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(listener, 4) == 0);

    Run &second = starts.start(notebook, {{u"XDG_ACTIVATION_TOKEN"_s, QString(80, u't')}});
    const QByteArrayList lines = serveAsAnEarlierWindow(listener);
    ::close(listener);
    QVERIFY(second.process->waitForFinished(StartTimeoutMs));
    QCOMPARE(second.process->exitCode(), 0);
    QVERIFY2(second.stderrText().contains("quillmark: handed over"), second.errors.constData());
    // The request with the token is too long for it; the bare one follows.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), QByteArray("raise xdg-activation-token=" + QByteArray(80, 't')).left(64));
    QCOMPARE(lines.last(), QByteArray("raise\n"));
}

void SecondStartTest::aStartFromTheHomeFolderWithAFolderMakesNothingElse()
{
    // As a desktop menu starts a program (in the home folder), with the notebook named.
    Starts starts;
    QVERIFY(starts.isValid());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, starts.path(u"home"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, starts.path(u"config"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, starts.path(u"run"_s));
    env.insert(u"XDG_STATE_HOME"_s, starts.path(u"state"_s));
    env.insert(u"XDG_DATA_HOME"_s, starts.path(u"data"_s));
    env.insert(u"QUILLMARK_QUIT_AFTER_PAINT"_s, u"1"_s);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(starts.path(u"home"_s));
    process.start(QStringLiteral(QUILLMARK_EXECUTABLE), {starts.path(u"notebook"_s)});
    QVERIFY(process.waitForFinished(StartTimeoutMs));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(process.readAllStandardError().contains("shown: first\n"), "the named notebook's note is shown");
    QCOMPARE(QDir(starts.path(u"data"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(starts.path(u"home"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

#include "tst_secondstart.moc"
QUILLMARK_TEST(SecondStartTest)
