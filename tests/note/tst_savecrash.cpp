// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A save killed mid-write leaves nothing behind that the next start does not clean: a child
// process saves a large note through the real main window and is held at a chosen step of the
// write, then killed with SIGKILL (or left alive, as a second writer of the same notebook); the
// next start of the notebook removes what dead writers left, never what a living one holds, and
// the note is whole.

#include "history/historystore.h"
#include "note/recovery.h"
#include "settings/workingfolders.h"
#include "store/filewrite.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/actions.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Typed = u"typed and saved"_s;

// About `bytes` of numbered lines: over a megabyte, so the write reserves the old note's blocks.
QByteArray largeNote(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 100);
    for (int i = 0; text.size() < bytes; ++i)
        text += "line " + QByteArray::number(i) + " of a long note whose save is killed\r\n";
    return text;
}

std::atomic<int> stopStep = -1;

// Holds the write of the note 0-0.txt at the chosen step until the process is killed, after
// telling the test the temporary file's name ("-" while it has none).
void holdAtStep(store::WriteStep step, const QByteArray &finalName, const QByteArray &temporary)
{
    if (int(step) != stopStep || !(finalName == "0-0.txt" || finalName.endsWith("/0-0.txt")))
        return;
    std::printf("%s\n", temporary.isEmpty() ? "-" : temporary.constData());
    std::fflush(stdout);
    for (;;)
        ::pause(); // until the kill
}

// The child: the window on the notebook of its current folder, the large note shown, typed in
// and saved with the Save command, the write held at the step QUILLMARK_TEST_STOP_AT names.
const int SaveAndHoldRegistered = testing::registerScenario("saveAndHold", [] {
    stopStep = qEnvironmentVariableIntValue("QUILLMARK_TEST_STOP_AT");
    store::setUnnamedTemporaries(qEnvironmentVariableIsEmpty("QUILLMARK_TEST_NAMED"));
    store::setWriteStepHook(&holdAtStep);
    ScriptedPrompts prompts;
    MainWindow form(prompts);
    form.show();
    form.OpenWorkingFolder();
    if (!waitForNote(form))
        return 1;
    typeAtEnd(form, Typed);
    form.actions().save->trigger();
    // The large note's text is copied a slice per turn of the event loop, which runs until the kill.
    return QCoreApplication::exec();
});

// The files of the notebook whose names start with a dot: a temporary file of a write.
QStringList hiddenFiles(const FormFixture &fx)
{
    QStringList names;
    for (const QString &name :
         QDir(fx.startFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (name.startsWith(u'.'))
            names << name;
    return names;
}

class Child
{
public:
    Child(const FormFixture &fx, store::WriteStep step, bool named)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QUILLMARK_TEST_SCENARIO"_s, u"saveAndHold"_s);
        env.insert(u"QUILLMARK_TEST_STOP_AT"_s, QString::number(int(step)));
        if (named)
            env.insert(u"QUILLMARK_TEST_NAMED"_s, u"1"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, fx.configFolder());
        env.insert(u"XDG_STATE_HOME"_s, fx.stateFolder());
        env.insert(u"XDG_DATA_HOME"_s, fx.dataFolder());
        // A lock of its own: it stands for another writer of ours that takes none, such as the
        // command line, so that a start beside it opens the notebook.
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(fx.startFolder());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Child() { kill(); }

    // The temporary file's name once the write is held, "-" while it has none; empty when the
    // child never got there.
    QString heldAt()
    {
        if (!m_process.waitForStarted())
            return {};
        if (!QTest::qWaitFor(
                [&] {
                    m_process.waitForReadyRead(100);
                    return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
                },
                120000))
            return {};
        return QFile::decodeName(m_process.readLine().trimmed());
    }
    bool kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
};

} // namespace

class SaveCrashTest : public QObject
{
    Q_OBJECT
private slots:
    void killedSaveLeavesNothingBehind_data();
    void killedSaveLeavesNothingBehind();
    void startRemovesOnlyWhatDeadWritersLeft();
};

void SaveCrashTest::killedSaveLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("named");    // the file system is taken to have no unnamed files
    QTest::addColumn<int>("step");      // where the write is held
    QTest::addColumn<bool>("left");     // a temporary file is there while the write is held
    QTest::addColumn<bool>("replaced"); // the note holds the new text

    using S = store::WriteStep;
    QTest::newRow("unnamed: opened, blocks reserved") << false << int(S::Opened) << false << false;
    QTest::newRow("unnamed: every byte written") << false << int(S::Written) << false << false;
    QTest::newRow("unnamed: named for the rename") << false << int(S::Named) << true << false;
    QTest::newRow("unnamed: renamed over the note") << false << int(S::Replaced) << false << true;
    QTest::newRow("named: opened, blocks reserved") << true << int(S::Opened) << true << false;
    QTest::newRow("named: every byte written") << true << int(S::Written) << true << false;
    QTest::newRow("named: renamed over the note") << true << int(S::Replaced) << false << true;
}

void SaveCrashTest::killedSaveLeavesNothingBehind()
{
    QFETCH(bool, named);
    QFETCH(int, step);
    QFETCH(bool, left);
    QFETCH(bool, replaced);

    FormFixture fx;
    QVERIFY(fx.isValid());
    const QByteArray original = largeNote(3 << 20);
    fx.writeFile(u"0-0.txt"_s, original);

    Child child(fx, store::WriteStep(step), named);
    const QString temporary = child.heldAt();
    QVERIFY2(!temporary.isEmpty(), "the child never reached the step");
    QCOMPARE(temporary != u"-"_s && QFileInfo::exists(temporary), left);
    QCOMPARE(hiddenFiles(fx).size(), left ? 1 : 0);

    // While the writer lives, another start of the notebook leaves its file alone.
    if (left) {
        fx.start().workingFolders().waitForLeftTemporaries();
        QCOMPARE(hiddenFiles(fx).size(), 1);
        fx.close();
        fx.prompts.clear();
    }

    QVERIFY(child.kill());
    QCOMPARE(hiddenFiles(fx).size(), left ? 1 : 0);
    QVERIFY(fx.readFile(u"0-0.txt"_s) == (replaced ? original + Typed.toLatin1() : original));

    fx.start().workingFolders().waitForLeftTemporaries();
    QCOMPARE(hiddenFiles(fx), QStringList());
    QVERIFY(fx.readFile(u"0-0.txt"_s) == (replaced ? original + Typed.toLatin1() : original));
}

void SaveCrashTest::startRemovesOnlyWhatDeadWritersLeft()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "note");
    // Left by writers that were killed: of the present pattern, whatever they hold, and of the
    // older one for the notebook's own files, holding no byte (only the blocks a save reserved).
    const QStringList deadOurs{u".0-0.txt.quillmark-Ab12Cd"_s, u".categori.quillmark-xY34zW"_s};
    const QStringList deadOlder{u".0-0.txt.Qw12Er"_s, u".12-3.txt.Qw12Er"_s, u".tab0.tbs.a1B2c3"_s,
                                u".categori.ZZZZZZ"_s, u".CursPos.ini.k9K9k9"_s};
    const QStringList dead = deadOurs + deadOlder;
    // Not ours, or not a file: never touched. The older pattern is also another program's (rsync
    // writes under it), or a user's own: a file of it that holds bytes stays.
    const QStringList others{u".bashrc.Ab12Cd"_s,
                             u".mydata.txt.Ab12Cd"_s,
                             u"0-0.txt.quillmark-Ab12Cd"_s,
                             u".0-0.txt.quillmark-Ab12C"_s,
                             u".0-0.txt.quillmark-Ab12Cd.bak"_s,
                             u".tab0.tbs.a1B2c"_s,
                             u".1-1.txt.Ab12Cd"_s,
                             u".categori.backup"_s};
    for (const QString &name : deadOurs + others)
        fx.writeFile(name, "left");
    for (const QString &name : deadOlder) {
        QFile file(fx.path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The blocks a save reserved before it was killed, past the end of the file.
        ::fallocate(file.handle(), FALLOC_FL_KEEP_SIZE, 0, 65536);
    }
    QVERIFY(QDir(fx.startFolder()).mkdir(u".1-0.txt.quillmark-Folder"_s));
    fx.writeFile(u"outside/target.txt"_s, "outside");
    QVERIFY(QFile::link(fx.path(u"outside/target.txt"_s), fx.path(u".1-1.txt.quillmark-Linked"_s)));
    // A recovery copy's write killed the same way.
    const QString copies = recovery::notebookFolder(fx.startFolder());
    QVERIFY(QDir().mkpath(copies));
    const QStringList deadCopies{copies + u".0-0.recovery.quillmark-Ab12Cd"_s, copies + u".0-0.recovery.Ab12Cd"_s};
    for (const QString &path : deadCopies) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // A living writer of this process, on a file system without unnamed files: its file is
    // there under the pattern all along.
    store::setUnnamedTemporaries(false);
    store::AtomicFileWriter living(fx.path(u"0-1.txt"_s));
    QString error;
    const bool opened = living.open(&error);
    store::setUnnamedTemporaries(true);
    QVERIFY2(opened, qPrintable(error));
    QVERIFY(living.append("theirs", 6));
    QStringList held = QDir(fx.startFolder()).entryList({u".0-1.txt.quillmark-*"_s}, QDir::Files | QDir::Hidden);
    QCOMPARE(held.size(), 1);

    fx.start().workingFolders().waitForLeftTemporaries();
    for (const QString &name : dead)
        QVERIFY2(!fx.exists(name), qPrintable(name));
    for (const QString &name : others)
        QVERIFY2(fx.exists(name), qPrintable(name));
    QVERIFY(QFileInfo(fx.path(u".1-0.txt.quillmark-Folder"_s)).isDir());
    QVERIFY(QFileInfo(fx.path(u".1-1.txt.quillmark-Linked"_s)).isSymLink());
    QCOMPARE(fx.readFile(u"outside/target.txt"_s), QByteArray("outside"));
    QVERIFY(fx.exists(held.first()));
    for (const QString &path : deadCopies)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));

    // The living writer ends as it would have.
    QVERIFY2(living.commit(&error), qPrintable(error));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("theirs"));
    QVERIFY(!fx.exists(held.first()));

    // The note versions' store: its map of tabs is written atomically too.
    const QString store = history::storeFolderFor(fx.startFolder());
    QVERIFY(QDir().mkpath(store));
    const QString deadMap = store + u".quillmark-notes.quillmark-Ab12Cd"_s;
    {
        QFile file(deadMap);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    typeAtEnd(fx.form(), u" saved"_s);
    fx.form().actions().save->trigger();
    QTRY_VERIFY(!QFileInfo::exists(deadMap));

    // Another notebook, opened by Change Working folder, is cleaned the same way.
    fx.writeFile(u"other/0-0.txt"_s, "other note");
    fx.writeFile(u"other/.0-0.txt.quillmark-Zz99Zz"_s, "left");
    fx.prompts.answerFile(fx.path(u"other"_s));
    fx.form().actions().changeWorkingFolder->trigger();
    QCOMPARE(fx.form().folders().working, fx.path(u"other/"_s));
    fx.form().workingFolders().waitForLeftTemporaries();
    QVERIFY(!fx.exists(u"other/.0-0.txt.quillmark-Zz99Zz"_s));
    QCOMPARE(fx.readFile(u"other/0-0.txt"_s), QByteArray("other note"));
}

QUILLMARK_TEST(SaveCrashTest)
#include "tst_savecrash.moc"
