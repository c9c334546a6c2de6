// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/historystore.h"
#include "note/notefile.h"
#include "note/statefolders.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/renumberstep.h"
#include "support/faults.h"
#include "support/testregistry.h"
#include "sync/apply.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace Qt::StringLiterals;
using notesync::Snapshot;

namespace {

// A notebook of three categories: eight tabs, three, three; every note names its tab, in CR LF.
void writeNotebook(const QString &folder)
{
    QDir().mkpath(folder);
    const QList<int> counts{8, 3, 3};
    QByteArray list;
    for (int c = 0; c < counts.size(); ++c) {
        list += "c" + QByteArray::number(c) + "\r\n";
        QByteArray names;
        for (int t = 0; t < counts[c]; ++t) {
            const QByteArray name = "c" + QByteArray::number(c) + "-t" + QByteArray::number(t);
            names += name + "\r\n";
            store::writeFileAtomically(folder + store::NoteFileName(c, t), "note of " + name + "\r\n", nullptr);
        }
        store::writeFileAtomically(folder + store::TabListFileName(c), names, nullptr);
    }
    store::writeFileAtomically(folder + store::CategoryListFile, list, nullptr);
}

// What another machine made of that notebook: the first tab of the long category deleted, a later
// note there edited, one tab moved to its end and one renamed, the second category deleted, a
// note moved from the third to the top of the first, a note added at its end, a new category.
Snapshot changedElsewhere(Snapshot s)
{
    QList<notesync::Category> &c = s.layout.categories;
    s.notes.remove(c[0].tabs.takeFirst().id);
    s.notes[c[0].tabs[4].id] = "edited elsewhere\r\n";
    c[0].tabs.move(1, c[0].tabs.size() - 1);
    c[0].tabs[2].name = u"renamed"_s;
    for (const notesync::Tab &t : c[1].tabs)
        s.notes.remove(t.id);
    c.removeAt(1);
    c[0].tabs.insert(0, c[1].tabs.takeFirst());
    const QByteArray added = QByteArray(31, 'a') + '1';
    c[0].tabs.append({u"added"_s, added});
    s.notes[added] = "new note\r\n";
    const QByteArray other = QByteArray(31, 'a') + '2';
    c.append({u"new category"_s, {{u"its note"_s, other}}});
    s.notes[other] = "caf\xe9\r\n";
    return s;
}

struct Notebook
{
    explicit Notebook(const QString &root)
        : folder(root + u"/notebook/"_s)
        , store(folder, root + u"/history/"_s)
    {}
    QString folder;
    history::HistoryStore store;
    Snapshot read(QMap<history::Place, QByteArray> *ids = nullptr)
    {
        Snapshot s;
        const auto found = store.noteIdentities();
        if (!found)
            return s;
        if (ids)
            *ids = *found;
        notesync::readNotebook(folder, *found, &s, nullptr);
        return s;
    }
};

// The child: applies the change to the notebook under QUILLMARK_TEST_ROOT, killed with SIGKILL
// at a file step of the renumbering or at a write of a file.
int s_killAt = 0;
const int ApplyAndDieRegistered = testing::registerScenario("applyAndDie", [] {
    Notebook nb(qEnvironmentVariable("QUILLMARK_TEST_ROOT"));
    QMap<history::Place, QByteArray> ids;
    const Snapshot ours = nb.read(&ids);
    s_killAt = qEnvironmentVariableIntValue("QUILLMARK_TEST_KILL_AFTER");
    if (qEnvironmentVariable("QUILLMARK_TEST_KILL_AT") == u"write"_s) {
        store::setWriteStepHook([](store::WriteStep step, const QByteArray &, const QByteArray &) {
            if (step == store::WriteStep::Replaced && --s_killAt == 0)
                ::raise(SIGKILL);
        });
    } else {
        store::setStepHook([](int done) {
            if (done >= s_killAt)
                ::raise(SIGKILL);
            return true;
        });
    }
    QString error;
    if (!notesync::applyMerge(nb.folder, nb.store, ours, ids, changedElsewhere(ours), &error))
        return 2;
    return 3; // the merge was written before the kill
});

} // namespace

class ApplyTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void mergedNotebookIsWrittenWhole();
    void killedApplyLeavesTheNotebookWhole_data();
    void killedApplyLeavesTheNotebookWhole();
    void fullDiskLeavesTheNotebookAsItWas();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ApplyTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The record of a step lives in this user's state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->path() + u"/state"_s));
}

void ApplyTest::mergedNotebookIsWrittenWhole()
{
    Notebook nb(m_dir->path());
    writeNotebook(nb.folder);
    store::writeFileAtomically(nb.folder + u"0-8.txt"_s, "a stray file beyond the lists", nullptr);
    QMap<history::Place, QByteArray> ids;
    const Snapshot ours = nb.read(&ids);
    QCOMPARE(ours.notes.size(), 14);
    const Snapshot result = changedElsewhere(ours);
    QString error;
    QVERIFY2(notesync::applyMerge(nb.folder, nb.store, ours, ids, result, &error), qPrintable(error));

    // Byte for byte the merged notebook, each note under its id, the lists in their CR LF.
    QMap<history::Place, QByteArray> now;
    QCOMPARE(nb.read(&now), result);
    QCOMPARE(now.value({0, 0}), ids.value({2, 0})); // moved to another category, with its id
    QByteArray bytes;
    QVERIFY(store::readFileBytes(nb.folder + store::CategoryListFile, &bytes, nullptr));
    QCOMPARE(bytes, QByteArray("c0\r\nc2\r\nnew category\r\n"));
    QVERIFY(!store::nameIsTaken(nb.folder + store::TabListFileName(3)));
    QVERIFY(store::readFileBytes(nb.folder + u"0-8.txt~"_s, &bytes, nullptr)); // kept beside
    QCOMPARE(bytes, QByteArray("a stray file beyond the lists"));
    QVERIFY(!QFileInfo::exists(recovery::renumberRecordPath(nb.folder)));
    QCOMPARE(QDir(nb.folder).entryList({u".quillmark-sync-*"_s}, QDir::Files | QDir::Hidden), QStringList());

    // The deleted notes are in the trash, the replaced text is a version of its note.
    QStringList trashed;
    for (const history::TrashEntry &e : nb.store.trash())
        for (const history::TrashNote &n : e.notes)
            trashed << n.tabName;
    trashed.sort();
    QCOMPARE(trashed, (QStringList{u"c0-t0"_s, u"c1-t0"_s, u"c1-t1"_s, u"c1-t2"_s}));
    // c0-t5 stands at 0-4: after the note moved in first, then t1, t3 and t4 (t2 went to the end).
    const history::Place edited{0, 4};
    QCOMPARE(result.layout.categories[0].tabs[edited.second].id, ids.value({0, 5}));
    QList<QByteArray> texts;
    for (const history::Version &v :
         nb.store.versions(edited.first, edited.second, notes::FileStamp::hashOf("edited elsewhere\r\n")))
        texts << nb.store.versionBytes(v.id).value_or("?");
    QCOMPARE(texts, (QList<QByteArray>{"edited elsewhere\r\n", "note of c0-t5\r\n"}));
}

void ApplyTest::killedApplyLeavesTheNotebookWhole_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("after");
    for (int n : {1, 2, 3, 5, 8, 12, 13, 14, 15})
        QTest::addRow("killed at write %d", n) << u"write"_s << n;
    for (int n : {1, 4, 9, 15, 20})
        QTest::addRow("killed after file step %d", n) << u"step"_s << n;
}

// Killed at any instant, the notebook is as it was or, once the step is recorded, as the merge
// made it after the next sync's start finished it; never anything in between.
void ApplyTest::killedApplyLeavesTheNotebookWhole()
{
    QFETCH(QString, at);
    QFETCH(int, after);
    Notebook before(m_dir->path());
    writeNotebook(before.folder);
    const Snapshot ours = before.read();
    const Snapshot result = changedElsewhere(ours);
    before.store.waitIdle();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUILLMARK_TEST_SCENARIO"_s, u"applyAndDie"_s);
    env.insert(u"QUILLMARK_TEST_ROOT"_s, m_dir->path());
    env.insert(u"QUILLMARK_TEST_KILL_AT"_s, at);
    env.insert(u"QUILLMARK_TEST_KILL_AFTER"_s, QString::number(after));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const bool recorded = QFileInfo::exists(recovery::renumberRecordPath(before.folder));

    Notebook next(m_dir->path());
    QString error;
    QVERIFY2(notesync::finishInterrupted(next.folder, next.store, &error), qPrintable(error));
    const Snapshot now = next.read();
    if (recorded)
        QCOMPARE(now, result);
    else
        QVERIFY2(now == ours || now == result, "the notebook is neither as it was nor as the merge made it");
    QCOMPARE(QDir(next.folder).entryList({u".quillmark-sync-*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

// The notebook's disk fills before the new texts are all beside the notes: nothing of the
// notebook changed, no hidden file is left, and the same merge goes through once there is room.
void ApplyTest::fullDiskLeavesTheNotebookAsItWas()
{
    Notebook nb(m_dir->path());
    QVERIFY(QDir().mkpath(nb.folder));
    faults::SmallFileSystem disk(nb.folder, 128);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    writeNotebook(nb.folder);
    QMap<history::Place, QByteArray> ids;
    const Snapshot ours = nb.read(&ids);
    Snapshot result = changedElsewhere(ours);
    result.notes[result.layout.categories[0].tabs[3].id] = QByteArray("a long new text\r\n").repeated(2000);
    QVERIFY(disk.fill(u"filler"_s));
    QString error;
    QVERIFY(!notesync::applyMerge(nb.folder, nb.store, ours, ids, result, &error));
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(error));
    QVERIFY(!QFileInfo::exists(recovery::renumberRecordPath(nb.folder)));
    QCOMPARE(QDir(nb.folder).entryList({u".quillmark-sync-*"_s}, QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(nb.read(), ours);

    QVERIFY(QFile::remove(nb.folder + u"filler"_s));
    QVERIFY2(notesync::applyMerge(nb.folder, nb.store, ours, ids, result, &error), qPrintable(error));
    QCOMPARE(nb.read(), result);
}

QUILLMARK_TEST(ApplyTest)
#include "tst_apply.moc"
