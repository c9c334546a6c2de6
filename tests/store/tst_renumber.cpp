// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/notebookfolder.h"
#include "store/positionfile.h"
#include "store/renumber.h"
#include "support/faults.h"
#include "support/testregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The four categories 0..3 with two tabs each, every note holding its own name.
QStringList fourCategories()
{
    QStringList files;
    for (int c = 0; c < 4; ++c) {
        // Entries have the form name:content. arg replaces each %1 in the string, so c = 1 gives
        // tab1.tbs holding c1a,c1b, followed by 1-0.txt holding note 1-0.
        files << u"tab%1.tbs:c%1a,c%1b"_s.arg(c);
        for (int t = 0; t < 2; ++t)
            files << u"%1-%2.txt:note %1-%2"_s.arg(c).arg(t);
    }
    return files;
}

} // namespace

// Tests the functions that close gaps or exchange numbers in a notebook folder, where a note is
// category-tab.txt, a tab list is tab and the category's number, and CursPos.ini holds positions
// under the same numbers. Each test fills a temporary notebook, calls one operation and compares
// the folder and the position values with what they should be; the failure tests check how much
// was done before the stop.
class RenumberTest : public QObject
{
    Q_OBJECT

private slots:
    void removeTab_data();
    void removeTab();
    void removeTabMovesPositions();
    void removeTabStopsAtRefusedStep();
    void removeTabRejectsBadNumbers();
    void swapTabs_data();
    void swapTabs();
    void swapTabsMovesPositions();
    void swapTabsStopsAtBlockedScratch();
    void swapTabsUndoesItsFirstStepWhenTheSecondFails();
    void deleteCategory_data();
    void deleteCategory();
    void deleteCategoryMovesPositions();
    void deleteCategoryStopsAtRefusedStep();
    void deleteCategoryOfLargeNotebook();
    void deleteCategoryWithPositionsOff();
    void checkWritable_data();
    void checkWritable();
    void moveNoteThroughScratch_data();
    void moveNoteThroughScratch();
    void leftoverScratchIsNeverRemoved_data();
    void leftoverScratchIsNeverRemoved();
};

// The count is the number of tabs before the removal. Content letters stay with their note, so the
// rows show which file took which number.
void RenumberTest::removeTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    const QStringList four{u"0-0.txt:A"_s, u"0-1.txt:B"_s, u"0-2.txt:C"_s, u"0-3.txt:D"_s};
    // B is deleted, then 0-2 becomes 0-1 and 0-3 becomes 0-2. Going upwards matters: each target
    // number has just been freed.
    QTest::newRow("middle of four") << 1 << 4 << four << QStringList{u"0-0.txt:A"_s, u"0-1.txt:C"_s, u"0-2.txt:D"_s};
    QTest::newRow("first of four") << 0 << 4 << four << QStringList{u"0-0.txt:B"_s, u"0-1.txt:C"_s, u"0-2.txt:D"_s};
    QTest::newRow("last of four") << 3 << 4 << four << QStringList{u"0-0.txt:A"_s, u"0-1.txt:B"_s, u"0-2.txt:C"_s};
    QTest::newRow("only tab") << 0 << 1 << QStringList{u"0-0.txt:A"_s} << QStringList{};
    // Numbers without a note are shifted like the others, so the gaps move along: 0-2 becomes 0-1
    // and 0-4 becomes 0-3. Closing the gaps would put notes under the wrong tabs.
    QTest::newRow("missing notes in the middle")
        << 0 << 5 << QStringList{u"0-0.txt:A"_s, u"0-2.txt:C"_s, u"0-4.txt:E"_s}
        << QStringList{u"0-1.txt:C"_s, u"0-3.txt:E"_s};
    // A missing note is no error; the later ones still move down.
    QTest::newRow("removed tab has no note")
        << 1 << 3 << QStringList{u"0-0.txt:A"_s, u"0-2.txt:C"_s} << QStringList{u"0-0.txt:A"_s, u"0-1.txt:C"_s};
    QTest::newRow("no notes at all") << 1 << 3 << QStringList{} << QStringList{};
    // With three tabs, 0-9 is outside the range and stays. 10-2 guards against matching names by
    // their ending, and tab0.tbs still lists a,b,c afterwards because removing the tab's files
    // does not edit the list.
    QTest::newRow("other categories and notes beyond the list untouched")
        << 1 << 3 << QStringList{u"0-0.txt:A"_s,     u"0-1.txt:B"_s,    u"0-2.txt:C"_s,     u"0-9.txt:Z"_s,
                                 u"1-1.txt:other"_s, u"10-2.txt:ten"_s, u"tab0.tbs:a,b,c"_s}
        << QStringList{u"0-0.txt:A"_s,     u"0-1.txt:C"_s,    u"0-9.txt:Z"_s,
                       u"1-1.txt:other"_s, u"10-2.txt:ten"_s, u"tab0.tbs:a,b,c"_s};
}

void RenumberTest::removeTab()
{
    QFETCH(int, tab);
    QFETCH(int, count);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Notebook book;
    book.putAll(before);
    store::PositionFile positions(book.path(), true);
    QString error;
    QVERIFY2(store::removeTabFiles(book.path(), 0, tab, count, positions, &error), qPrintable(error));
    // The snapshot comes in sorted order, while the rows are written in the order that reads best.
    QCOMPARE(book.snapshot(), sorted(after));
}

void RenumberTest::removeTabMovesPositions()
{
    Notebook book;
    // The hex value checks that a position is moved as a number, and 1-2 belongs to another
    // category and must stay.
    book.put(u"CursPos.ini"_s, u"[Tabs]\r\n0-0=10\r\n0-1=11\r\n0-2=12\r\n0-3=0x0D\r\n1-2=99\r\n"_s);
    store::PositionFile positions(book.path(), true);
    positions.load();
    QString error;
    QVERIFY2(store::removeTabFiles(book.path(), 0, 1, 4, positions, &error), qPrintable(error));
    // The removal changes the values only in memory; they reach the disk with this save.
    QVERIFY2(positions.save(&error), qPrintable(error));

    // A second object reads the file anew, so the check covers what was written and not what the
    // first one remembers.
    store::PositionFile read(book.path(), true);
    read.load();
    // Tab 1 is removed: 0-1 takes 12 from 0-2, and 0-2 takes 13 from 0-3.
    const QList<int> expected{10, 12, 13, 13}; // the old last key keeps its value
    for (int t = 0; t < 4; ++t)
        QCOMPARE(read.cursor(0, t), expected[t]);
    QCOMPARE(read.cursor(1, 2), 99);
}

void RenumberTest::removeTabStopsAtRefusedStep()
{
    // Root may delete anything a permission bit protects, but not a folder that holds a file.
    Notebook book;
    book.putAll({u"0-0.txt:A"_s, u"0-2.txt:C"_s});
    // mkpath creates 0-1.txt as a folder with another folder in it, so deleting that name fails
    // for any user.
    QVERIFY(QDir(book.path()).mkpath(u"0-1.txt/inside"_s));
    store::PositionFile positions(book.path(), true);
    positions.load();
    QString error;
    QVERIFY(!store::removeTabFiles(book.path(), 0, 1, 3, positions, &error));
    // The message must name the path that was refused, so the user can find it.
    QVERIFY2(error.contains(book.file(u"0-1.txt"_s)), qPrintable(error));
    // Nothing after the refused step happened.
    QCOMPARE(book.get(u"0-2.txt"_s), u"C"_s);
    QCOMPARE(book.get(u"0-0.txt"_s), u"A"_s);
    // Position values may move only after the files have, or a stopped removal would leave them
    // pointing at the wrong notes.
    QVERIFY(!positions.hasUnsavedChanges());
}

void RenumberTest::removeTabRejectsBadNumbers()
{
    Notebook book;
    book.putAll({u"0-0.txt:A"_s, u"0-1.txt:B"_s});
    store::PositionFile positions(book.path(), true);
    QString error;
    // With two tabs the valid numbers are 0 and 1, so 2 is the first one past the end. The check
    // has to come before any file is touched, as the snapshot below shows.
    QVERIFY(!store::removeTabFiles(book.path(), 0, 2, 2, positions, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!store::removeTabFiles(book.path(), 0, -1, 2, positions, &error));
    QCOMPARE(book.snapshot(), (QStringList{u"0-0.txt:A"_s, u"0-1.txt:B"_s}));
}

void RenumberTest::swapTabs_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("both notes") << 0 << 1 << QStringList{u"0-0.txt:A"_s, u"0-1.txt:B"_s, u"0-2.txt:C"_s}
                                << QStringList{u"0-0.txt:B"_s, u"0-1.txt:A"_s, u"0-2.txt:C"_s};
    // The higher number comes first here; the result must not depend on the order of the two
    // arguments.
    QTest::newRow("right to left") << 2 << 1 << QStringList{u"0-0.txt:A"_s, u"0-1.txt:B"_s, u"0-2.txt:C"_s}
                                   << QStringList{u"0-0.txt:A"_s, u"0-1.txt:C"_s, u"0-2.txt:B"_s};
    // One note alone simply changes its number, and the old number is left without a file.
    QTest::newRow("only a has a note") << 0 << 1 << QStringList{u"0-0.txt:A"_s} << QStringList{u"0-1.txt:A"_s};
    QTest::newRow("only b has a note") << 0 << 1 << QStringList{u"0-1.txt:B"_s} << QStringList{u"0-0.txt:B"_s};
    // Nothing to move counts as success, not as an error.
    QTest::newRow("neither has a note") << 0 << 1 << QStringList{u"1-0.txt:X"_s} << QStringList{u"1-0.txt:X"_s};
    QTest::newRow("other category untouched")
        << 0 << 1 << QStringList{u"0-0.txt:A"_s, u"0-1.txt:B"_s, u"1-0.txt:X"_s, u"1-1.txt:Y"_s}
        << QStringList{u"0-0.txt:B"_s, u"0-1.txt:A"_s, u"1-0.txt:X"_s, u"1-1.txt:Y"_s};
}

void RenumberTest::swapTabs()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Notebook book;
    // Every row swaps in category 0; the "other category" row also holds category 1.
    book.putAll(before);
    store::PositionFile positions(book.path(), true);
    QString error;
    // load() is not called on the position file here, and there is no CursPos.ini either: the
    // exchange must work without both.
    QVERIFY2(store::swapTabFiles(book.path(), 0, a, b, positions, &error), qPrintable(error));
    QCOMPARE(book.snapshot(), sorted(after));
}

void RenumberTest::swapTabsMovesPositions()
{
    Notebook book;
    // 0x29 is 41. Tab 2 has no value on purpose, and [Other] is a section the position file does
    // not use itself.
    book.put(u"CursPos.ini"_s, u"[Tabs]\r\n2-0=40\r\n2-1=0x29\r\n2-3=7\r\n0-0=1\r\n[Other]\r\nk=v\r\n"_s);
    store::PositionFile positions(book.path(), true);
    positions.load();
    QString error;
    // After this call 2-0 is 41 and 2-1 is 40. The next one exchanges 3 and 2, so 2-2 becomes 7
    // and 2-3 becomes 0.
    QVERIFY2(store::swapTabFiles(book.path(), 2, 0, 1, positions, &error), qPrintable(error));
    // A swap with a tab that has no value gives that tab 0.
    QVERIFY2(store::swapTabFiles(book.path(), 2, 3, 2, positions, &error), qPrintable(error));
    QVERIFY2(positions.save(&error), qPrintable(error));

    // No load() this time: the first cursor() call must bring in the file by itself.
    store::PositionFile read(book.path(), true);
    QCOMPARE(read.cursor(2, 0), 41);
    QCOMPARE(read.cursor(2, 1), 40);
    QCOMPARE(read.cursor(2, 2), 7);
    QCOMPARE(read.cursor(2, 3), 0);
    QCOMPARE(read.cursor(0, 0), 1);
    // Saving must keep sections it knows nothing about, with their text unchanged.
    QVERIFY(book.get(u"CursPos.ini"_s).contains(u"[Other]\r\nk=v"_s));
}

void RenumberTest::swapTabsStopsAtBlockedScratch()
{
    Notebook book;
    book.putAll({u"0-0.txt:A"_s, u"0-1.txt:B"_s, u"CursPos.ini:[Tabs]\r\n0-0=5\r\n"_s});
    // A folder with content under the scratch name can be neither replaced nor deleted, so the
    // first step of the exchange fails.
    QVERIFY(QDir(book.path()).mkpath(u"27121968.987/inside"_s));
    store::PositionFile positions(book.path(), true);
    QString error;
    QVERIFY(!store::swapTabFiles(book.path(), 0, 0, 1, positions, &error));
    QVERIFY2(error.contains(book.file(u"27121968.987"_s)), qPrintable(error));
    // The snapshot leaves out CursPos.ini and folders, which is why only the two notes are listed
    // here.
    QCOMPARE(book.snapshot(), (QStringList{u"0-0.txt:A"_s, u"0-1.txt:B"_s}));
    // The value comes from the file on disk, read at this call at the latest, and must still be
    // the one tab 0 had.
    QCOMPARE(positions.cursor(0, 0), 5);
    QVERIFY(!positions.hasUnsavedChanges());
}

void RenumberTest::swapTabsUndoesItsFirstStepWhenTheSecondFails()
{
    Notebook book;
    book.putAll({u"0-0.txt:A"_s, u"0-1.txt:B"_s, u"CursPos.ini:[Tabs]\r\n0-0=5\r\n0-1=6\r\n"_s});
    // Tab 0's note cannot be renamed: B has already gone to the scratch name by then.
    const faults::BusyFile busy(book.file(u"0-0.txt"_s));
    // Not every system or user can be kept from renaming a file. Without that the exchange would
    // succeed and the checks below would fail for no reason, so the test is skipped.
    if (!busy.isBusy())
        QSKIP(qPrintable(busy.skipReason()));
    store::PositionFile positions(book.path(), true);
    QString error;
    QVERIFY(!store::swapTabFiles(book.path(), 0, 0, 1, positions, &error));
    QVERIFY2(error.contains(book.file(u"0-0.txt"_s)), qPrintable(error));
    // Both notes are whole under their own numbers, and no scratch file waits to be deleted.
    QCOMPARE(book.snapshot(), (QStringList{u"0-0.txt:A"_s, u"0-1.txt:B"_s}));
    // Reverting must use up the scratch file. One left behind would block later exchanges, as
    // leftoverScratchIsNeverRemoved shows.
    QVERIFY(!book.has(store::SwapScratchFile));
    QCOMPARE(positions.cursor(0, 0), 5);
    QCOMPARE(positions.cursor(0, 1), 6);
    QVERIFY(!positions.hasUnsavedChanges());
}

// The count is the number of categories before the deletion. Which notes belong to a category is
// decided by its tab list, not by the files found in the folder, and most rows below turn on that.
void RenumberTest::deleteCategory_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    // Category 1's list and notes go, then 2 becomes 1 and 3 becomes 2. The contents keep their
    // old numbers, so tab1.tbs holding c2a,c2b shows where it came from.
    QTest::newRow("category 1 of four") << 1 << 4 << fourCategories()
                                        << QStringList{
                                               u"tab0.tbs:c0a,c0b"_s, u"0-0.txt:note 0-0"_s, u"0-1.txt:note 0-1"_s,
                                               u"tab1.tbs:c2a,c2b"_s, u"1-0.txt:note 2-0"_s, u"1-1.txt:note 2-1"_s,
                                               u"tab2.tbs:c3a,c3b"_s, u"2-0.txt:note 3-0"_s, u"2-1.txt:note 3-1"_s};
    QTest::newRow("last category") << 3 << 4 << fourCategories()
                                   << QStringList{u"tab0.tbs:c0a,c0b"_s, u"0-0.txt:note 0-0"_s, u"0-1.txt:note 0-1"_s,
                                                  u"tab1.tbs:c1a,c1b"_s, u"1-0.txt:note 1-0"_s, u"1-1.txt:note 1-1"_s,
                                                  u"tab2.tbs:c2a,c2b"_s, u"2-0.txt:note 2-0"_s, u"2-1.txt:note 2-1"_s};
    // The categori file has to survive: the deletion works on tab lists and notes only.
    QTest::newRow("only category") << 0 << 1 << QStringList{u"tab0.tbs:a"_s, u"0-0.txt:A"_s, u"categori:x"_s}
                                   << QStringList{u"categori:x"_s};
    // Each category moves by the length of its own list. Category 1 lists three tabs and has no
    // note 1-1, so 1-2 must still become 0-2, which fails if the deleted category's length of one
    // is used.
    QTest::newRow("tab lists of different lengths")
        << 0 << 3 << QStringList{u"tab0.tbs:a"_s, u"0-0.txt:A"_s,  u"tab1.tbs:p,q,r"_s, u"1-0.txt:P"_s,
                                 u"1-2.txt:R"_s,  u"tab2.tbs:x"_s, u"2-0.txt:X"_s}
        << QStringList{u"tab0.tbs:p,q,r"_s, u"0-0.txt:P"_s, u"0-2.txt:R"_s, u"tab1.tbs:x"_s, u"1-0.txt:X"_s};
    // The deleted category's note beyond its list stays until a moved tab takes its number.
    QTest::newRow("notes beyond the tab lists are neither deleted nor moved")
        << 1 << 3 << QStringList{u"tab1.tbs:a,b"_s, u"1-0.txt:A"_s,  u"1-1.txt:B"_s, u"1-5.txt:beyond1"_s,
                                 u"1-7.txt:far"_s,  u"tab2.tbs:x"_s, u"2-0.txt:X"_s, u"2-5.txt:beyond2"_s}
        << QStringList{u"1-5.txt:beyond1"_s, u"1-7.txt:far"_s, u"tab1.tbs:x"_s, u"1-0.txt:X"_s, u"2-5.txt:beyond2"_s};
    // Without a list nothing names 1-0 as a note to delete. It disappears only because 2-0 moves
    // to its number and replaces it.
    QTest::newRow("deleted category has no tab list")
        << 1 << 3 << QStringList{u"1-0.txt:orphan"_s, u"tab2.tbs:x,y"_s, u"2-0.txt:X"_s, u"2-1.txt:Y"_s}
        << QStringList{u"tab1.tbs:x,y"_s, u"1-0.txt:X"_s, u"1-1.txt:Y"_s};
    // Category 1 has no list, so its orphan does not move to 0-0, and number 0 ends up empty. The
    // orphan is then replaced when category 2 moves down to 1.
    QTest::newRow("later category without tab list")
        << 0 << 3 << QStringList{u"tab0.tbs:a"_s, u"0-0.txt:A"_s, u"1-0.txt:orphan"_s, u"tab2.tbs:x"_s, u"2-0.txt:X"_s}
        << QStringList{u"tab1.tbs:x"_s, u"1-0.txt:X"_s};
    // An empty list file means no tabs, not one tab with an empty name; otherwise 1-0 would be
    // deleted.
    QTest::newRow("empty tab list: the file goes, the unlisted note stays")
        << 1 << 2 << QStringList{u"tab0.tbs:a"_s, u"0-0.txt:A"_s, u"tab1.tbs:"_s, u"1-0.txt:unlisted"_s}
        << QStringList{u"tab0.tbs:a"_s, u"0-0.txt:A"_s, u"1-0.txt:unlisted"_s};
}

void RenumberTest::deleteCategory()
{
    QFETCH(int, category);
    QFETCH(int, count);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Notebook book;
    book.putAll(before);
    store::PositionFile positions(book.path(), true);
    QString error;
    QVERIFY2(store::deleteCategoryFiles(book.path(), category, count, positions, &error), qPrintable(error));
    QCOMPARE(book.snapshot(), sorted(after));
}

void RenumberTest::deleteCategoryMovesPositions()
{
    Notebook book;
    book.putAll(fourCategories());
    // Category 2 has no tab list: its note values stay where they are.
    QVERIFY(QFile::remove(book.file(u"tab2.tbs"_s)));
    {
        // The values tell where they came from: the last tab of category c is 100 + c, and cursor
        // c-t is 10c + t + 1, so 3-1 holds 32. Three cursors are set for each category although
        // the lists name two, to see what happens beyond a list.
        store::PositionFile seed(book.path(), true);
        for (int c = 0; c < 4; ++c) {
            seed.setLastTab(c, 100 + c);
            for (int t = 0; t < 3; ++t)
                seed.setCursor(c, t, 10 * c + t + 1);
        }
        seed.setLastCategory(3);
        QString error;
        QVERIFY2(seed.save(&error), qPrintable(error));
    }
    store::PositionFile positions(book.path(), true);
    positions.load();
    QString error;
    QVERIFY2(store::deleteCategoryFiles(book.path(), 1, 4, positions, &error), qPrintable(error));
    QVERIFY2(positions.save(&error), qPrintable(error));

    store::PositionFile read(book.path(), true);
    // Last tabs: each later category's value moves down one, the deleted one's ends last.
    const QList<int> lastTabs{100, 102, 103, 101};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(read.lastTab(c), lastTabs[c]);
    // Cursors of the listed tabs (two per list) move with their category; category 3's two move
    // to 2 and take what was there. The third tab of each category is beyond its list.
    struct Expected
    {
        int c, t, value;
    };
    // Category 2 has no list, so its cursors do not move to 1 and 11 to 13 stay. Then 3 moves to 2
    // with its two listed tabs: 2-0 and 2-1 become 31 and 32, and the old 21 and 22 go to 3-0 and
    // 3-1. The third tabs, 23 and 33, stay.
    const QList<Expected> cursors{{0, 0, 1},  {0, 1, 2},  {0, 2, 3},  {1, 0, 11}, {1, 1, 12}, {1, 2, 13},
                                  {2, 0, 31}, {2, 1, 32}, {2, 2, 23}, {3, 0, 21}, {3, 1, 22}, {3, 2, 33}};
    for (const Expected &e : cursors)
        QVERIFY2(read.cursor(e.c, e.t) == e.value,
                 qPrintable(u"%1-%2 is %3, expected %4"_s.arg(e.c).arg(e.t).arg(read.cursor(e.c, e.t)).arg(e.value)));
    // The deletion leaves the last category alone, even though 3 now has no files; choosing a new
    // one is left to the caller.
    QCOMPARE(read.lastCategory(), 3);
    // Files: category 3 now lives under number 2 and its notes replace category 2's unlisted
    // ones; number 1 is left without a tab list or notes.
    QCOMPARE(book.snapshot(), (QStringList{u"0-0.txt:note 0-0"_s, u"0-1.txt:note 0-1"_s, u"2-0.txt:note 3-0"_s,
                                           u"2-1.txt:note 3-1"_s, u"tab0.tbs:c0a,c0b"_s, u"tab2.tbs:c3a,c3b"_s}));
}

void RenumberTest::deleteCategoryStopsAtRefusedStep()
{
    // A folder in the place of tab2.tbs cannot be read as a tab list: the plan stops there, before
    // any file or position value moved.
    Notebook book;
    // There is no tab3.tbs, so 3-0 is an unlisted note. Categories 0 and 1 could be handled in
    // full before the obstacle at 2 is met.
    book.putAll({u"tab0.tbs:a"_s, u"0-0.txt:A"_s, u"tab1.tbs:b"_s, u"1-0.txt:B"_s, u"3-0.txt:D"_s,
                 u"CursPos.ini:[Categories]\r\n0=7\r\n1=8\r\n"_s});
    QVERIFY(QDir(book.path()).mkpath(u"tab2.tbs/inside"_s));
    store::PositionFile positions(book.path(), true);
    QString error;
    // Deleting step by step would have removed category 0 and moved category 1 by the time
    // tab2.tbs fails. The lists therefore have to be read before the first change.
    QVERIFY(!store::deleteCategoryFiles(book.path(), 0, 4, positions, &error));
    QVERIFY2(error.contains(book.file(u"tab2.tbs"_s)), qPrintable(error));
    QCOMPARE(book.snapshot(),
             (QStringList{u"0-0.txt:A"_s, u"1-0.txt:B"_s, u"3-0.txt:D"_s, u"tab0.tbs:a"_s, u"tab1.tbs:b"_s}));
    // The last tabs are the first values an early move would exchange: 0 and 1 would then read 8
    // and 7.
    QCOMPARE(positions.lastTab(0), 7);
    QCOMPARE(positions.lastTab(1), 8);

    // With four categories 3 is the last valid number, so 4 and -1 must be refused without
    // touching a file.
    QVERIFY(!store::deleteCategoryFiles(book.path(), 4, 4, positions, &error));
    QVERIFY(!store::deleteCategoryFiles(book.path(), -1, 4, positions, &error));
    QCOMPARE(book.snapshot(),
             (QStringList{u"0-0.txt:A"_s, u"1-0.txt:B"_s, u"3-0.txt:D"_s, u"tab0.tbs:a"_s, u"tab1.tbs:b"_s}));
}

void RenumberTest::deleteCategoryOfLargeNotebook()
{
    // 100 by 100 makes 10000 notes, enough for a position file that was written or searched anew
    // at each step to become slow. Two-digit numbers also check that 9 and 10 are handled as
    // numbers and not as text.
    constexpr int Categories = 100;
    constexpr int Tabs = 100;
    Notebook book;
    QStringList names;
    for (int t = 0; t < Tabs; ++t)
        names << u"t"_s + QString::number(t);
    {
        store::PositionFile seed(book.path(), true);
        for (int c = 0; c < Categories; ++c) {
            // The separator carries the prefix for the second name onwards, so the first needs its
            // own: category 5 gives c5-t0,c5-t1 and so on.
            book.put(u"tab%1.tbs"_s.arg(c), u"c%1-"_s.arg(c) + names.join(u",c%1-"_s.arg(c)));
            seed.setLastTab(c, c);
            for (int t = 0; t < Tabs; ++t) {
                book.put(u"%1-%2.txt"_s.arg(c).arg(t), u"note %1-%2"_s.arg(c).arg(t));
                // t stays below 1000, so each value names its category and tab: 43017 is category
                // 43, tab 17.
                seed.setCursor(c, t, c * 1000 + t);
            }
        }
        QString error;
        QVERIFY2(seed.save(&error), qPrintable(error));
    }
    // Taken after the seed was saved, to show later that the deletion did not write the file.
    const QString iniBefore = book.get(u"CursPos.ini"_s);

    store::PositionFile positions(book.path(), true);
    positions.load();
    QString error;
    QVERIFY2(store::deleteCategoryFiles(book.path(), 0, Categories, positions, &error), qPrintable(error));
    // The pass itself writes nothing to the position file: the caller saves once.
    QCOMPARE(book.get(u"CursPos.ini"_s), iniBefore);
    // The changes wait in memory, and the object must say so, or a caller that asks first would
    // skip the save and lose them.
    QVERIFY(positions.hasUnsavedChanges());
    QVERIFY2(positions.save(&error), qPrintable(error));
    QVERIFY(!positions.hasUnsavedChanges());

    // Samples from the start, the middle and the end: each note now holds the text of the category
    // one higher.
    QCOMPARE(book.get(u"0-0.txt"_s), u"note 1-0"_s);
    QCOMPARE(book.get(u"50-99.txt"_s), u"note 51-99"_s);
    QCOMPARE(book.get(u"98-57.txt"_s), u"note 99-57"_s);
    QVERIFY(book.get(u"tab0.tbs"_s).startsWith(u"c1-t0,c1-t1,"_s));
    QVERIFY(book.get(u"tab98.tbs"_s).endsWith(u",c99-t99"_s));
    QVERIFY(!book.has(u"tab99.tbs"_s));
    QVERIFY(!book.has(u"99-0.txt"_s));
    QVERIFY(!book.has(u"99-99.txt"_s));
    // 99 categories with 100 notes and one list each make 9999 files, so nothing was lost and
    // nothing was left under number 99.
    QCOMPARE(book.snapshot().size(), (Categories - 1) * (Tabs + 1));

    store::PositionFile read(book.path(), true);
    // Category 1's value 1000 is now under 0-0, and the others have moved down by one in the same
    // way.
    QCOMPARE(read.cursor(0, 0), 1000);
    QCOMPARE(read.cursor(42, 17), 43017);
    QCOMPARE(read.cursor(98, 99), 99099);
    QCOMPARE(read.cursor(99, 5), 5); // category 0's values bubbled to the end
    QCOMPARE(read.lastTab(0), 1);
    QCOMPARE(read.lastTab(98), 99);
    // Category 0's last tab, which was 0, ends up under the last number like its cursors.
    QCOMPARE(read.lastTab(99), 0);
}

void RenumberTest::deleteCategoryWithPositionsOff()
{
    Notebook book;
    book.putAll(fourCategories());
    // With false the object keeps no position file: the operations have to run as usual, and no
    // CursPos.ini may appear.
    store::PositionFile positions(book.path(), false);
    positions.load();
    QString error;
    QVERIFY2(store::deleteCategoryFiles(book.path(), 0, 4, positions, &error), qPrintable(error));
    QVERIFY2(store::swapTabFiles(book.path(), 0, 0, 1, positions, &error), qPrintable(error));
    QVERIFY2(store::removeTabFiles(book.path(), 0, 0, 2, positions, &error), qPrintable(error));
    // With positions off there is nothing to write, and that counts as a success.
    QVERIFY(positions.save(&error));
    QVERIFY(!book.has(u"CursPos.ini"_s));
    // The deletion brings note 1-0 to 0-0 and note 1-1 to 0-1, the exchange turns them round, and
    // removing tab 0 deletes note 1-1 and moves note 1-0 back to 0-0. The tab list only took part
    // in the first step.
    QCOMPARE(book.get(u"0-0.txt"_s), u"note 1-0"_s);
    QCOMPARE(book.get(u"tab0.tbs"_s), u"c1a,c1b"_s);
}

void RenumberTest::checkWritable_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("named"); // the path the message must name, relative to the base

    QTest::newRow("normal folder") << u"plain"_s << true << true << QString();
    QTest::newRow("normal folder with position file") << u"ini"_s << true << true << QString();
    QTest::newRow("missing folder") << u"missing"_s << true << false << u"missing"_s;
    // Positions are off in this row, so the failure has to come from the folder itself.
    QTest::newRow("folder is a regular file") << u"file"_s << false << false << u"file"_s;
    QTest::newRow("position file is a folder") << u"ini-folder"_s << true << false << u"CursPos.ini"_s;
    // The same obstacle as in the row above, but a position file that is not used must not stand
    // in the way of writing notes.
    QTest::newRow("position file is a folder, positions off") << u"ini-folder"_s << false << true << QString();
}

void RenumberTest::checkWritable()
{
    QFETCH(QString, setup);
    QFETCH(bool, enabled);
    QFETCH(bool, ok);
    QFETCH(QString, named);
    Notebook book;
    QString folder = book.path();
    if (setup == u"ini"_s) {
        book.put(u"CursPos.ini"_s, u"[Tabs]\r\n0-0=1\r\n"_s);
    } else if (setup == u"missing"_s) {
        // The folder names end in a slash, as book.path() does, so the expected path can be put
        // together by plain joining.
        folder = book.path() + u"missing/"_s;
    } else if (setup == u"file"_s) {
        book.put(u"file"_s, u"text"_s);
        folder = book.path() + u"file/"_s;
    } else if (setup == u"ini-folder"_s) {
        QVERIFY(QDir(book.path()).mkdir(u"CursPos.ini"_s));
    }
    // Hidden entries are listed too, so a leftover probe file with a dotted name would show in the
    // comparison at the end.
    const QStringList before = QDir(book.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    store::PositionFile positions(folder, enabled);
    // load() comes before the check even for a missing folder or a folder in the file's place, so
    // it has to get through both.
    positions.load();
    QString error;
    QCOMPARE(store::checkNotebookWritable(folder, positions, &error), ok);
    if (ok)
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(book.path() + named), qPrintable(error));
    // The probe leaves nothing behind.
    QCOMPARE(QDir(book.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

void RenumberTest::moveNoteThroughScratch_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // Note 0-1 is set aside, then takes the number 2-3 of its new place.
    QTest::newRow("plain move") << QStringList{u"0-1.txt:moved"_s} << QStringList{u"2-3.txt:moved"_s};
    // The stray 2-3.txt is renamed to 2-3.txt~ and replaces the older backup, so only one earlier
    // state is kept.
    QTest::newRow("stray file under the new number kept aside")
        << QStringList{u"0-1.txt:moved"_s, u"2-3.txt:stray"_s, u"2-3.txt~:older"_s}
        << QStringList{u"2-3.txt:moved"_s, u"2-3.txt~:stray"_s};
    // Without a note both calls succeed, and taking back must not touch 2-3.txt: there is nothing
    // to replace it with.
    QTest::newRow("no note to move") << QStringList{u"2-3.txt:kept"_s} << QStringList{u"2-3.txt:kept"_s};
}

void RenumberTest::moveNoteThroughScratch()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Notebook book;
    book.putAll(before);
    QString error;
    // The two calls share no object. What connects them is the scratch file on disk, so the second
    // must follow the first in the same folder.
    QVERIFY2(store::setNoteAside(book.path(), 0, 1, &error), qPrintable(error));
    // Between the calls the old number is free, which lets the other notes be renumbered in the
    // meantime.
    QVERIFY(!book.has(u"0-1.txt"_s));
    QVERIFY2(store::takeNoteBack(book.path(), 2, 3, &error), qPrintable(error));
    QCOMPARE(book.snapshot(), sorted(after));
}

void RenumberTest::leftoverScratchIsNeverRemoved_data()
{
    QTest::addColumn<QString>("scratch");
    QTest::newRow("exchange") << store::SwapScratchFile;
    QTest::newRow("move") << store::MoveScratchFile;
}

void RenumberTest::leftoverScratchIsNeverRemoved()
{
    QFETCH(QString, scratch);
    Notebook book;
    // A scratch file found at the start may hold a note from an operation that was cut off, so it
    // has to be treated as the only copy.
    const QStringList files{u"0-0.txt:A"_s, u"0-1.txt:B"_s, scratch + u":the only copy"_s};
    book.putAll(files);
    store::PositionFile positions(book.path(), true);
    QString error;
    // Each scratch name is used by one operation, so the row decides which is called. Both would
    // put their first note on that name and overwrite what is there.
    const bool done = scratch == store::SwapScratchFile ? store::swapTabFiles(book.path(), 0, 0, 1, positions, &error)
                                                        : store::setNoteAside(book.path(), 0, 1, &error);
    QVERIFY(!done);
    QVERIFY2(error.contains(book.file(scratch)), qPrintable(error));
    // The operation must refuse before its first rename: the scratch file and both notes are as
    // they were.
    QCOMPARE(book.snapshot(), sorted(files));
}

QUILLMARK_TEST(RenumberTest)

#include "tst_renumber.moc"
