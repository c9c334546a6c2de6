// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notebook lock seen from one process: where the locks live, and the main window when
// another process holds the notebook it is to open.

#include "app/notebooklock.h"
#include "core/afterfirstpaint.h"
#include "note/outsidechanges.h"
#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <QSignalSpy>

#include <cstring>
#include <linux/sockios.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Checks NotebookLock both on its own and through a main window started by FormFixture. Lock paths
// depend on XDG_RUNTIME_DIR, so each test sets that variable before it asks for one. A QLockFile
// on the notebook's lock path plays the other holder; it is taken by this same process, which is
// why the process id expected in messages is the test's own. Raw Unix sockets play the clients,
// and as the server runs in the test's own thread, it answers only while the test runs the event
// loop.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    // lstat describes a link itself and not what it points to. A path that cannot be read gives
    // -1, which no expected mode equals.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type but keeps the setuid, setgid and sticky bits, so a comparison with 0700
    // also fails if one of those is set.
    return int(info.st_mode & 07777);
}

// QDir::currentPath() has no slash at the end while the form's folder has one; this brings both to
// one form, "/a/b" and "/a/b/" alike becoming "/a/b/".
QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// A client of a window's socket, as another start or a stranger would be.
class RawClient
{
public:
    explicit RawClient(const QString &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }
    bool send(QByteArrayView bytes)
    {
        return ::send(m_fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // How many of the bytes sent the window has not read yet.
    int unread() const
    {
        int bytes = 0;
        return ::ioctl(m_fd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
    }
    // What the window sent until it closed the connection; nullopt while it is still open.
    std::optional<QByteArray> closedWith()
    {
        for (;;) {
            char buffer[256];
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                m_received.append(buffer, got);
                continue;
            }
            if (got == 0 || errno != EAGAIN)
                return m_received;
            return std::nullopt;
        }
    }

private:
    int m_fd = -1;
    QByteArray m_received;
};

} // namespace

class NotebookLockTest : public QObject
{
    Q_OBJECT
private slots:
    void locksLiveInAPrivateFolder_data();
    void locksLiveInAPrivateFolder();
    void theWindowOpensANotebookOnlyUnderALockOfItsOwn_data();
    void theWindowOpensANotebookOnlyUnderALockOfItsOwn();
    void oneFolderByAnyPathHasOneLock();
    void aStaleLockIsTakenOver();
    void aHolderThatDoesNotAnswerLeavesTheChoice_data();
    void aHolderThatDoesNotAnswerLeavesTheChoice();
    void aNotebookHeldElsewhereIsNotOpenedWhileRunning();
    void theSocketAndTheFolderWatchFollowTheFirstPaint();
    void theSocketAnswersOnlyItsOneRequest_data();
    void theSocketAnswersOnlyItsOneRequest();
};

void NotebookLockTest::locksLiveInAPrivateFolder_data()
{
    QTest::addColumn<QString>("runtime");   // "" unset, "relative", "dir", "symlink"
    QTest::addColumn<QString>("temporary"); // what is already at quillmark-<uid> in the temporary folder
    QTest::addColumn<bool>("stateUsable");  // whether $XDG_STATE_HOME can hold a folder
    QTest::addColumn<QString>("place");     // where the locks go: "runtime", "temporary", "state", "cache"
    QTest::newRow("runtime folder") << u"dir"_s << QString() << true << u"runtime"_s;
    QTest::newRow("no runtime folder") << QString() << QString() << true << u"temporary"_s;
    QTest::newRow("relative runtime folder") << u"relative"_s << QString() << true << u"temporary"_s;
    // Someone put a link where the lock folder goes: it is not followed.
    QTest::newRow("lock folder is a link") << u"symlink"_s << QString() << true << u"temporary"_s;
    QTest::newRow("our own private folder") << QString() << u"private"_s << true << u"temporary"_s;
    // Another user made the temporary one first: the locks go to a folder in our own home.
    QTest::newRow("a link to an open folder") << QString() << u"link"_s << true << u"state"_s;
    QTest::newRow("an open folder") << QString() << u"open"_s << true << u"state"_s;
    QTest::newRow("a folder others may enter") << QString() << u"readable"_s << true << u"state"_s;
    QTest::newRow("another user's folder") << QString() << u"others"_s << true << u"state"_s;
    QTest::newRow("no state folder either") << QString() << u"link"_s << false << u"cache"_s;
}

void NotebookLockTest::locksLiveInAPrivateFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(bool, stateUsable);
    QFETCH(QString, place);
    QTemporaryDir run, temp, elsewhere, notebook, home;
    const ScopedEnv tmp("TMPDIR", temp.path());
    const ScopedEnv state("XDG_STATE_HOME", home.filePath(stateUsable ? u"state"_s : u"file"_s));
    const ScopedEnv cache("XDG_CACHE_HOME", home.filePath(u"cache"_s));
    // A file where the state folder would be: no folder can be made in it.
    QVERIFY(QFile(home.filePath(u"file"_s)).open(QIODevice::WriteOnly));
    std::optional<QString> value;
    if (runtime == u"dir"_s)
        value = run.path();
    else if (runtime == u"relative"_s)
        value = u"run/user"_s;
    else if (runtime == u"symlink"_s) {
        value = run.path();
        QVERIFY(QFile::link(elsewhere.path(), run.filePath(u"quillmark"_s)));
    }
    const ScopedEnv xdg("XDG_RUNTIME_DIR", value);
    const QString inTemp = temp.filePath(u"quillmark-"_s + QString::number(::geteuid()));
    if (temporary == u"link"_s) {
        QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0777) == 0);
        QVERIFY(QFile::link(elsewhere.path(), inTemp));
    } else if (!temporary.isEmpty()) {
        QVERIFY(QDir().mkdir(inTemp));
        const int mode = temporary == u"open"_s ? 0777 : temporary == u"readable"_s ? 0750 : 0700;
        QVERIFY(::chmod(QFile::encodeName(inTemp).constData(), mode) == 0);
    }
    if (temporary == u"others"_s) {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QVERIFY(::chown(QFile::encodeName(inTemp).constData(), 65534, 65534) == 0);
    }

    const QString expected = place == u"runtime"_s     ? run.filePath(u"quillmark/"_s)
                             : place == u"temporary"_s ? inTemp + u'/'
                             : place == u"state"_s     ? home.filePath(u"state/quillmark/locks/"_s)
                                                       : home.filePath(u"cache/quillmark/locks/"_s);
    QCOMPARE(NotebookLock::lockFolder(), expected);
    QCOMPARE(modeOf(expected), 0700);

    NotebookLock lock;
    QCOMPARE(lock.take(notebook.path()), NotebookLock::Result::Taken);
    const QString file = NotebookLock::lockFilePath(notebook.path());
    QVERIFY(file.startsWith(expected));
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(NotebookLock::serverPath(notebook.path())));
    // A second holder finds the same lock.
    NotebookLock second;
    QCOMPARE(second.take(notebook.path()), NotebookLock::Result::InUse);
    // Nothing of the lock is written into the notebook, nor through the link, nor into a folder
    // that is not ours alone.
    QCOMPARE(QDir(notebook.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    if (place != u"temporary"_s && QFileInfo(inTemp).isDir())
        QCOMPARE(QDir(inTemp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // A folder that is not ours keeps its mode: it is not taken over.
    if (temporary == u"open"_s)
        QCOMPARE(modeOf(inTemp), 0777);
    lock.release();
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(NotebookLock::serverPath(notebook.path())));
}

void NotebookLockTest::theWindowOpensANotebookOnlyUnderALockOfItsOwn_data()
{
    QTest::addColumn<bool>("homeUsable");
    QTest::newRow("a folder in the home") << true;
    QTest::newRow("no folder at all") << false;
}

void NotebookLockTest::theWindowOpensANotebookOnlyUnderALockOfItsOwn()
{
    QFETCH(bool, homeUsable);
    QTemporaryDir temp, elsewhere;
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "first\r\n");
    fx.writeSettings(u"[Pennard\\Folders]\nWorkingDir="_s + fx.startFolder() + u"\n"_s);
    // No runtime folder, and another user's link to an open folder where ours would go.
    const ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnv tmp("TMPDIR", temp.path());
    QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0777) == 0);
    QVERIFY(QFile::link(elsewhere.path(), temp.filePath(u"quillmark-"_s + QString::number(::geteuid()))));
    const QString blocked = temp.filePath(u"file"_s);
    QVERIFY(QFile(blocked).open(QIODevice::WriteOnly));
    std::optional<ScopedEnv> state, cache;
    if (!homeUsable) {
        state.emplace("XDG_STATE_HOME", blocked);
        cache.emplace("XDG_CACHE_HOME", blocked);
    }

    MainWindow &form = fx.start();
    QCOMPARE(form.folders().working, fx.startFolder());
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    if (homeUsable) {
        QCOMPARE(errors.size(), 0);
        const QString lockFile = NotebookLock::lockFilePath(fx.startFolder());
        QVERIFY2(lockFile.startsWith(fx.stateFolder() + u"/quillmark/locks/"_s), qPrintable(lockFile));
        // A second start on the notebook finds it held.
        NotebookLock second;
        QCOMPARE(second.take(fx.startFolder()), NotebookLock::Result::InUse);
    } else {
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().text,
                 u"No private folder for the lock of the notebook %1 could be made. It is opened without one: "
                 u"another window could open it too."_s.arg(fx.startFolder()));
        QVERIFY(NotebookLock::lockFolder().isEmpty());
    }
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
}

void NotebookLockTest::oneFolderByAnyPathHasOneLock()
{
    QTemporaryDir run, base;
    const ScopedEnv xdg("XDG_RUNTIME_DIR", run.path());
    QVERIFY(QDir(base.path()).mkpath(u"notebook/sub"_s));
    QVERIFY(QDir(base.path()).mkpath(u"other"_s));
    QVERIFY(QFile::link(base.filePath(u"notebook"_s), base.filePath(u"link"_s)));
    const QString notebook = base.filePath(u"notebook"_s);
    // A link, a detour through a subfolder and a trailing slash all have to lead to one lock file,
    // or two windows could each lock the same notebook.
    for (const QString &same : {base.filePath(u"link/"_s), base.filePath(u"notebook/sub/.."_s), withSlash(notebook)})
        QCOMPARE(NotebookLock::lockFilePath(same), NotebookLock::lockFilePath(notebook));
    QVERIFY(NotebookLock::lockFilePath(base.filePath(u"other"_s)) != NotebookLock::lockFilePath(notebook));

    // A second holder in this process is refused whichever path it names, and told who holds it.
    NotebookLock first, second;
    QCOMPARE(first.take(notebook), NotebookLock::Result::Taken);
    QCOMPARE(second.take(base.filePath(u"link/"_s)), NotebookLock::Result::InUse);
    QCOMPARE(second.holder(), QCoreApplication::applicationPid());
    QVERIFY(!second.holds());
    // Taking a notebook this object already holds, even by another path, is a success and not a
    // conflict with itself.
    QCOMPARE(first.take(base.filePath(u"link"_s)), NotebookLock::Result::Taken);
    QVERIFY(first.holds());
    // Taking another notebook gives the first up.
    QCOMPARE(first.take(base.filePath(u"other"_s)), NotebookLock::Result::Taken);
    // Succeeds only if the first object really let go of this notebook when it moved to the other.
    QCOMPARE(second.take(notebook), NotebookLock::Result::Taken);
}

void NotebookLockTest::aStaleLockIsTakenOver()
{
    QTemporaryDir run, notebook;
    const ScopedEnv xdg("XDG_RUNTIME_DIR", run.path());
    // The lock of a process that is gone, and the socket it left: as a crash leaves them.
    const QString path = NotebookLock::lockFilePath(notebook.path());
    {
        // Laid out as QLockFile writes it: process id, program name and host name, one to a line.
        // The host has to be this machine's, since a process can be looked up only on its own
        // host.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A process id that cannot be running: above the kernel's largest.
        file.write("4194400\nquillmark\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    {
        // A plain file is enough to occupy the name the server wants to listen on.
        QFile socket(NotebookLock::serverPath(notebook.path()));
        QVERIFY(socket.open(QIODevice::WriteOnly));
    }
    NotebookLock lock;
    QCOMPARE(lock.takeAtStart(notebook.path()), NotebookLock::Result::Taken);
    qint64 pid = 0;
    // A second QLockFile reads the file without locking it, so the process id shows that the stale
    // content was replaced.
    QVERIFY(QLockFile(path).getLockInfo(&pid, nullptr, nullptr));
    QCOMPARE(pid, QCoreApplication::applicationPid());
}

void NotebookLockTest::aHolderThatDoesNotAnswerLeavesTheChoice_data()
{
    QTest::addColumn<bool>("openReadOnly");
    QTest::newRow("yes: Lock Text on") << true;
    QTest::newRow("no: the program ends") << false;
}

void NotebookLockTest::aHolderThatDoesNotAnswerLeavesTheChoice()
{
    QFETCH(bool, openReadOnly);
    QTemporaryDir run;
    const ScopedEnv xdg("XDG_RUNTIME_DIR", run.path());
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "first\r\n");
    fx.writeSettings(u"[Pennard\\Folders]\nWorkingDir="_s + fx.startFolder() + u"\n"_s);
    const QByteArray settings = readFile(fx.settingsFile());
    QVERIFY(settings.contains("WorkingDir="));

    // Another process holds the notebook and has no window that answers: this one's lock,
    // with no server behind it.
    QLockFile held(NotebookLock::lockFilePath(fx.startFolder()));
    held.setStaleLockTime(0);
    QVERIFY(held.tryLock(0));

    if (openReadOnly)
        fx.prompts.answerYes();
    else
        fx.prompts.answerNo();
    MainWindow &form = fx.start();
    const auto asked = fx.prompts.askedOfKind(u"yesNo"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().text, u"The notebook %1 is in use by process %2, which does not answer.\n\n"
                                 u"Open it with Lock Text on?"_s.arg(fx.startFolder())
                                     .arg(QCoreApplication::applicationPid()));
    QVERIFY(fx.prompts.failures().isEmpty());

    if (openReadOnly) {
        QCOMPARE(form.folders().working, fx.startFolder());
        QVERIFY(form.held().LockText);
        QVERIFY(form.actions().lockText->isChecked());
        QVERIFY(form.ui().memo1->isReadOnly());
        fx.close();
        // Lock Text was for this run only.
        const QByteArray stored = readFile(fx.settingsFile());
        QVERIFY2(stored.contains("LockText=0"), stored.constData());
    } else {
        // Nothing opened, so nothing is written at the end: the settings stay as they were.
        fx.close();
        QCOMPARE(readFile(fx.settingsFile()), settings);
    }
}

void NotebookLockTest::aNotebookHeldElsewhereIsNotOpenedWhileRunning()
{
    QTemporaryDir run;
    const ScopedEnv xdg("XDG_RUNTIME_DIR", run.path());
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "first\r\n");
    fx.writeFile(u"other/categori"_s, "Other\r\n");
    fx.writeFile(u"other/tab0.tbs"_s, "o0\r\n");
    const QString other = fx.path(u"other/"_s);
    MainWindow &form = fx.start();
    const QString start = form.folders().working;
    QVERIFY(!QLockFile(NotebookLock::lockFilePath(start)).tryLock(0));

    QLockFile held(NotebookLock::lockFilePath(other));
    held.setStaleLockTime(0);
    QVERIFY(held.tryLock(0));
    fx.prompts.answerFile(other);
    form.actions().changeWorkingFolder->trigger();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(
        errors.first().text,
        u"The notebook %1 is open in another window (process %2). This window stays on its notebook."_s.arg(other).arg(
            QCoreApplication::applicationPid()));
    QCOMPARE(form.folders().working, start);
    QCOMPARE(withSlash(QDir::currentPath()), start);
    // The window still holds its own notebook.
    QVERIFY(!QLockFile(NotebookLock::lockFilePath(start)).tryLock(0));

    // Once the other holder lets go, the change goes ahead and the lock follows the notebook.
    held.unlock();
    fx.prompts.answerFile(other);
    form.actions().changeWorkingFolder->trigger();
    QCOMPARE(form.folders().working, other);
    QVERIFY(!QLockFile(NotebookLock::lockFilePath(other)).tryLock(0));
    QLockFile startLock(NotebookLock::lockFilePath(start));
    QVERIFY(startLock.tryLock(0));
    startLock.unlock();
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);

    // At the end the lock is given up.
    fx.close();
    QLockFile otherLock(NotebookLock::lockFilePath(other));
    QVERIFY(otherLock.tryLock(0));
}

void NotebookLockTest::theSocketAnswersOnlyItsOneRequest_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("raised");
    QTest::addColumn<QByteArray>("activationToken");
    QTest::addColumn<QByteArray>("startupId");
    const QByteArray longest(NotebookLock::LongestToken, 'k');
    QTest::newRow("the request") << QByteArray("raise\n") << QByteArray("ok\n") << 1 << QByteArray() << QByteArray();
    QTest::newRow("in two pieces") << QByteArray("rai|se\n") << QByteArray("ok\n") << 1 << QByteArray() << QByteArray();
    QTest::newRow("another line") << QByteArray("open /etc\n") << QByteArray() << 0 << QByteArray() << QByteArray();
    QTest::newRow("the first line counts")
        << QByteArray("raise\nopen /etc\n") << QByteArray("ok\n") << 1 << QByteArray() << QByteArray();
    QTest::newRow("no end of line") << QByteArray("raise") << QByteArray() << 0 << QByteArray() << QByteArray();
    QTest::newRow("a long line") << QByteArray(1000, 'r') << QByteArray() << 0 << QByteArray() << QByteArray();
    // What a launcher gave the second start comes along, exactly as it was.
    QTest::newRow("both tokens") << QByteArray(
                                        "raise xdg-activation-token=a1-b2:c3 desktop-startup-id=kde/x-12_TIME42\n")
                                 << QByteArray("ok\n") << 1 << QByteArray("a1-b2:c3") << QByteArray("kde/x-12_TIME42");
    QTest::newRow("the startup id alone, in pieces")
        << QByteArray("raise desktop-|startup-id=launch\\\"1|\n") << QByteArray("ok\n") << 1 << QByteArray()
        << QByteArray("launch\\\"1");
    QTest::newRow("the longest token") << "raise xdg-activation-token=" + longest + '\n'
                                       << QByteArray("ok\n") << 1 << longest << QByteArray();
    // A request that is not quite one is refused whole: nothing is raised, nothing answered.
    const QList<std::pair<const char *, QByteArray>> refused = {
        {"a token too long", "raise xdg-activation-token=" + longest + "k\n"},
        {"a control character", "raise xdg-activation-token=ab\x01"
                                "cd\n"},
        {"an escape sequence", "raise desktop-startup-id=\x1b]0;x\x07\n"},
        {"a byte past ASCII", "raise xdg-activation-token=caf\xc3\xa9\n"},
        {"a NUL", QByteArray("raise xdg-activation-token=ab\0cd\n", 34)},
        {"a tab", "raise\txdg-activation-token=abc\n"},
        {"an empty token", "raise xdg-activation-token=\n"},
        {"a token twice", "raise xdg-activation-token=a xdg-activation-token=b\n"},
        {"an unknown field", "raise command=rm\n"},
        {"a word after the token", "raise desktop-startup-id=a b\n"},
        {"a blank at the end", "raise \n"},
        {"another word", "raised\n"},
        {"a line too long", "raise desktop-startup-id=" + QByteArray(2000, 'x') + '\n'},
    };
    for (const auto &[name, line] : refused)
        QTest::newRow(name) << line << QByteArray() << 0 << QByteArray() << QByteArray();
}

void NotebookLockTest::theSocketAnswersOnlyItsOneRequest()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(int, raised);
    QFETCH(QByteArray, activationToken);
    QFETCH(QByteArray, startupId);
    QTemporaryDir run;
    QTemporaryDir notebook;
    const ScopedEnv xdg("XDG_RUNTIME_DIR", run.path());
    NotebookLock lock;
    QSignalSpy raises(&lock, &NotebookLock::raiseRequested);
    QCOMPARE(lock.takeAtStart(notebook.path()), NotebookLock::Result::Taken);
    const QString socket = NotebookLock::serverPath(notebook.path());
    QCOMPARE(modeOf(socket) & 0777, 0600);

    // A connection that says nothing holds up nobody else.
    RawClient silent(socket);
    QVERIFY(silent.connected());
    RawClient client(socket);
    QVERIFY(client.connected());
    const QList<QByteArray> pieces = request.split('|');
    // Each piece is read on its own: the window has read it, and done what it does on it, before
    // the next one is sent.
    for (const QByteArray &piece : pieces) {
        QVERIFY(client.send(piece));
        QTRY_COMPARE(client.unread(), 0);
    }
    std::optional<QByteArray> got;
    if (request.contains('\n') || request.size() > NotebookLock::LongestRequest)
        QTRY_VERIFY((got = client.closedWith()).has_value());
    else {
        got = client.closedWith();
        QVERIFY2(!got, "a line not yet ended keeps its connection");
        got = QByteArray();
    }
    QCOMPARE(*got, answer);
    QCOMPARE(raises.size(), raised);
    if (raised)
        QCOMPARE(raises.first().first().value<NotebookLock::Launch>(),
                 (NotebookLock::Launch{activationToken, startupId}));
    QVERIFY(!silent.closedWith());

    // Once the lock is given up nobody listens, and the socket is gone.
    lock.release();
    QVERIFY(!QFileInfo::exists(socket));
    QVERIFY(!RawClient(socket).connected());
}

void NotebookLockTest::theSocketAndTheFolderWatchFollowTheFirstPaint()
{
    QTemporaryDir run;
    const ScopedEnv xdg("XDG_RUNTIME_DIR", run.path());
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "first\r\n");
    fx.writeSettings(u"[Pennard\\Folders]\nWorkingDir="_s + fx.startFolder() + u"\n"_s);
    MainWindow &form = fx.start();
    // The notebook is locked before it opens; the socket and the folder's watch wait until the
    // note has been painted.
    QVERIFY(!QLockFile(NotebookLock::lockFilePath(fx.startFolder())).tryLock(0));
    QVERIFY(!QFileInfo::exists(NotebookLock::serverPath(fx.startFolder())));
    QVERIFY(!form.outsideChanges().watchesFolder());
    QVERIFY(!form.afterFirstPaint().done());
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.afterFirstPaint().done());
    QVERIFY(QFileInfo::exists(NotebookLock::serverPath(fx.startFolder())));
    QVERIFY(form.outsideChanges().watchesFolder());
    // A second start is still refused: it hands over to this window.
    NotebookLock second;
    QCOMPARE(second.take(fx.startFolder()), NotebookLock::Result::InUse);
}

QUILLMARK_TEST(NotebookLockTest)

#include "tst_notebooklock.moc"
