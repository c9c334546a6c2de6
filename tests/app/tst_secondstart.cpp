// Two starts of the real program on one notebook, as separate processes on the offscreen
// platform: the second hands over to the first window and ends; after the first is killed the
// next start takes its lock over.

#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>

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

    // Starts the program with its own settings, which name `workingDir` as the notebook.
    Run &start(const QString &workingDir)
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

} // namespace

class SecondStartTest : public QObject
{
    Q_OBJECT
private slots:
    void aSecondStartHandsOverAndAKilledHolderIsTakenOver_data();
    void aSecondStartHandsOverAndAKilledHolderIsTakenOver();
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

#include "tst_secondstart.moc"
QUILLMARK_TEST(SecondStartTest)
