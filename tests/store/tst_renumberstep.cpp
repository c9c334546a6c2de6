// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The renumbering steps: a step cut off after any of its files is finished from its record, and a
// record cannot name files outside the notebook or move files that are no longer the plan's.

#include "store/notebookfolder.h"
#include "store/renumberstep.h"
#include "support/testregistry.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Category 0 of nine tabs (tab 4 without a note), 1 of three, 2 of two; every note names itself.
QStringList stepNotebook()
{
    // Each entry is a file name, a colon and the file's content, so categori starts out empty
    // here. Together the entries make 13 notes, three tab lists and categori.
    QStringList files{u"categori:"_s};
    const int tabs[] = {9, 3, 2};
    for (int c = 0; c < 3; ++c) {
        QStringList names;
        for (int t = 0; t < tabs[c]; ++t) {
            names << u"c%1t%2"_s.arg(c).arg(t);
            // The gap at 0-4 makes every step over category 0 meet a tab whose note file does not
            // exist.
            if (c != 0 || t != 4)
                files << u"%1-%2.txt:note %1-%2"_s.arg(c).arg(t);
        }
        files << u"tab%1.tbs:%2"_s.arg(c).arg(names.join(u','));
    }
    return files;
}

store::ListFile listOf(const QStringList &entries)
{
    store::ListFile list;
    list.entries = entries;
    return list;
}

// Plans the step against the files as they stand in folder, so the notebook must be filled before
// the call. The lists are written out by hand here, as the content the list files get once the
// notes have moved. An unknown kind gives a default step.
store::RenumberStep planFor(const QString &kind, const QString &folder)
{
    store::RenumberStep step;
    if (kind == u"remove tab") {
        // Category 0, tab 2, of nine tabs. The list below therefore lacks c0t2 and has eight names
        // left.
        step = store::planRemoveTab(folder, 0, 2, 9);
        step.lists = {{u"tab0.tbs"_s, listOf({u"c0t0"_s, u"c0t1"_s, u"c0t3"_s, u"c0t4"_s, u"c0t5"_s, u"c0t6"_s,
                                              u"c0t7"_s, u"c0t8"_s})}};
    } else if (kind == u"swap tabs") {
        step = store::planSwapTabs(folder, 1, 1, 2);
        step.lists = {{u"tab1.tbs"_s, listOf({u"c1t0"_s, u"c1t2"_s, u"c1t1"_s})}};
    } else if (kind == u"delete category") {
        QString error;
        // The QVERIFY macros leave with a plain return, which does not fit a function that returns
        // a value, so a failed plan ends the run.
        if (!store::planDeleteCategory(folder, 0, 3, &step, &error))
            qFatal("no plan: %s", qPrintable(error));
        step.lists = {{u"categori"_s, listOf({u"one"_s, u"two"_s})}};
    } else if (kind == u"move tab") {
        // Tab 1 of the nine in category 0 goes to place 2 of category 2, which is one past its
        // last tab, 2-1. Both lists change, so the step carries two.
        step = store::planMoveTab(folder, 0, 1, 9, 2, 2);
        step.lists = {{u"tab0.tbs"_s, listOf({u"c0t0"_s, u"c0t2"_s, u"c0t3"_s, u"c0t4"_s, u"c0t5"_s, u"c0t6"_s,
                                              u"c0t7"_s, u"c0t8"_s})},
                      {u"tab2.tbs"_s, listOf({u"c2t0"_s, u"c2t1"_s, u"c0t1"_s})}};
    }
    return step;
}

} // namespace

class RenumberStepTest : public QObject
{
    Q_OBJECT

private slots:
    void interruptedStepIsFinishedFromItsRecord_data();
    void interruptedStepIsFinishedFromItsRecord();
    void recordNamingAFileOutsideTheNotebookIsRefused();
    void recordOfANotebookPutBackFromACopyChangesNothing();
    void placeAfter_data();
    void placeAfter();
};

void RenumberStepTest::interruptedStepIsFinishedFromItsRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("cut"); // file steps done before the crash; -1 half, -2 all, -3 all and the lists
    // Four kinds with five cuts each give twenty rows.
    for (const QString &kind : {u"remove tab"_s, u"swap tabs"_s, u"delete category"_s, u"move tab"_s}) {
        QTest::addRow("%s, record written, nothing moved", qPrintable(kind)) << kind << 0;
        QTest::addRow("%s, after one file", qPrintable(kind)) << kind << 1;
        QTest::addRow("%s, after half the files", qPrintable(kind)) << kind << -1;
        QTest::addRow("%s, after all files", qPrintable(kind)) << kind << -2;
        QTest::addRow("%s, after the lists", qPrintable(kind)) << kind << -3;
    }
}

// Runs the step uncut in one notebook to learn the result, cuts it in a second notebook with the
// same content, then finishes that one from the record and compares. Each notebook gets its own
// plan, because a plan belongs to the files of its folder.
void RenumberStepTest::interruptedStepIsFinishedFromItsRecord()
{
    QFETCH(QString, kind);
    QFETCH(int, cut);
    // What the step gives when nothing stops it.
    Notebook whole;
    whole.putAll(stepNotebook());
    QString error;
    QVERIFY2(store::runStep(whole.path(), planFor(kind, whole.path()), &error), qPrintable(error));
    const QStringList expected = whole.snapshot();
    // Without this, a step that did nothing at all would pass every comparison below.
    QVERIFY(expected != sorted(stepNotebook()));

    Notebook book;
    book.putAll(stepNotebook());
    QTemporaryDir state;
    // The temporary folder has no book folder yet, so writing the record has to create it.
    const QString record = state.path() + u"/book/renumbering"_s;
    const store::RenumberStep step = planFor(kind, book.path());
    QVERIFY2(store::writeStepRecord(record, step, &error), qPrintable(error));
    const int ops = int(step.ops.size());
    // With seven file steps, cut -1 stops after 7 / 2 = 3 and cut -2 after all 7. Cut 0 runs
    // nothing, and cut -3 takes the uncut branch below, where stopAt is not used.
    const int stopAt = cut == -1 ? ops / 2 : cut == -2 ? ops : cut;
    if (cut == -3) {
        QVERIFY2(store::runStep(book.path(), step, &error), qPrintable(error));
    } else if (stopAt > 0) {
        // The hook answers false as soon as the count of finished file steps reaches stopAt. For
        // cut -2 that is after the last file but before the lists are written.
        store::setStepHook([stopAt](int done) { return done < stopAt; });
        const bool done = store::runStep(book.path(), step, &error);
        // The hook outlives the call, so it would cut the finishing runs below as well. It is
        // cleared before the check, since a failing QVERIFY returns at once and would leave it set
        // for later tests.
        store::setStepHook({});
        QVERIFY(!done);
    }

    // The next start: the step is read back and finished, and finishing it again changes nothing.
    std::optional<store::RenumberStep> read;
    QVERIFY2(store::readStepRecord(record, &read, &error), qPrintable(error));
    QVERIFY(read);
    QCOMPARE(read->ops.size(), step.ops.size());
    QCOMPARE(read->id, step.id);
    // The second round starts from a finished notebook, the state left when a crash comes after
    // the lists but before the record is removed.
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(store::runStep(book.path(), *read, &error), qPrintable(error));
        QCOMPARE(book.snapshot(), expected);
    }
    QVERIFY2(store::removeStepRecord(book.path(), record, &error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(record));
    // A missing record is no error: the read succeeds and leaves the optional empty, even though
    // it still held the step from the read above.
    QVERIFY2(store::readStepRecord(record, &read, &error), qPrintable(error));
    QVERIFY(!read);
}

void RenumberStepTest::recordNamingAFileOutsideTheNotebookIsRefused()
{
    Notebook book;
    book.putAll({u"0-0.txt:A"_s});
    QTemporaryDir state;
    const QString record = state.path() + u"/renumbering"_s;
    store::RenumberStep step = store::planRemoveTab(book.path(), 0, 0, 1);
    // Only the target leaves the folder, while the source is a real note. The record is written
    // without complaint, so it is the reading that has to refuse it.
    step.ops.append({false, 1, u"0-0.txt"_s, u"../elsewhere"_s});
    QString error;
    QVERIFY2(store::writeStepRecord(record, step, &error), qPrintable(error));
    std::optional<store::RenumberStep> read;
    QVERIFY(!store::readStepRecord(record, &read, &error));
    QVERIFY(!read);
    QVERIFY2(error.contains(record), qPrintable(error));
}

void RenumberStepTest::recordOfANotebookPutBackFromACopyChangesNothing()
{
    Notebook book;
    book.putAll(stepNotebook());
    // The plan is made while the first files are still there. The files put back below have the
    // same names and contents, so only the files themselves tell them apart.
    store::RenumberStep step = planFor(u"remove tab"_s, book.path());
    // The notebook is put back from a copy before the record is finished: its files are others.
    const QStringList before = book.snapshot();
    // The copies are made while the originals still exist, so each one is a different file on
    // disk. The emptied copy folder stays behind and must not show up in the snapshot.
    QVERIFY(QDir(book.path()).mkdir(u"copy"_s));
    for (const QString &entry : before) {
        const QString name = entry.section(u':', 0, 0);
        QVERIFY(QFile::copy(book.file(name), book.file(u"copy/"_s + name)));
    }
    for (const QString &entry : before) {
        const QString name = entry.section(u':', 0, 0);
        QVERIFY(QFile::remove(book.file(name)));
        QVERIFY(QFile::rename(book.file(u"copy/"_s + name), book.file(name)));
    }
    QString error;
    QVERIFY(!store::stepIsInPlace(book.path(), step));
    QVERIFY(!store::runStep(book.path(), step, &error));
    QVERIFY2(error.contains(u"lists were left as they are"_s), qPrintable(error));
    QCOMPARE(book.snapshot(), before);
}

void RenumberStepTest::placeAfter_data()
{
    QTest::addColumn<QString>("kind");
    // "c-t=c-t" for a note that moves or stays, "c-t=" for one the step deletes.
    QTest::addColumn<QStringList>("places");
    QTest::newRow("remove tab 2 of 9") << u"remove tab"_s
                                       << QStringList{u"0-0=0-0"_s, u"0-2="_s, u"0-3=0-2"_s, u"0-8=0-7"_s,
                                                      u"1-2=1-2"_s};
    QTest::newRow("swap tabs 1 and 2 of category 1")
        << u"swap tabs"_s << QStringList{u"1-1=1-2"_s, u"1-2=1-1"_s, u"1-0=1-0"_s, u"0-1=0-1"_s};
    QTest::newRow("delete category 0") << u"delete category"_s << QStringList{u"0-3="_s, u"1-2=0-2"_s, u"2-0=1-0"_s};
    // Place 2-2 does not exist before this step, so it has no place afterwards either, although
    // the moved tab lands there.
    QTest::newRow("move tab 1 to the end of category 2")
        << u"move tab"_s << QStringList{u"0-1=2-2"_s, u"0-2=0-1"_s, u"0-0=0-0"_s, u"2-1=2-1"_s, u"2-2="_s};
}

void RenumberStepTest::placeAfter()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, places);
    Notebook book;
    book.putAll(stepNotebook());
    const store::RenumberStep step = planFor(kind, book.path());
    for (const QString &place : places) {
        const QStringList from = place.section(u'=', 0, 0).split(u'-');
        const std::optional<std::pair<int, int>> to = store::placeAfter(step, from[0].toInt(), from[1].toInt());
        // No place is shown as an empty string, so a deleted 0-2 gives "0-2=" and the whole entry
        // can be compared, which also names the tab when it fails.
        const QString shown = to ? u"%1-%2"_s.arg(to->first).arg(to->second) : QString();
        QCOMPARE(place.section(u'=', 0, 0) + u'=' + shown, place);
    }
    // Within its own category the moved tab goes last, and the old last tab moves down one.
    store::RenumberStep same = store::planMoveTab(book.path(), 0, 1, 9, 0, 8);
    // The outer parentheses keep the commas of the type and the braces from being read as further
    // macro arguments.
    QCOMPARE(store::placeAfter(same, 0, 1), (std::optional<std::pair<int, int>>{{0, 8}}));
    QCOMPARE(store::placeAfter(same, 0, 8), (std::optional<std::pair<int, int>>{{0, 7}}));
}

QUILLMARK_TEST(RenumberStepTest)

#include "tst_renumberstep.moc"
