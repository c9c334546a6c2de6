// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/positionfile.h"
#include "support/faults.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A fresh working folder; the position file inside it is read and written as bytes.
class PositionFolder
{
public:
    QString path() const { return m_dir.path() + u'/'; }
    // The name is fixed here as well as in the store, so the tests also fail if the store begins
    // to use another file.
    QString iniPath() const { return path() + u"CursPos.ini"_s; }

    void putIni(const QByteArray &bytes) const { writeFile(iniPath(), bytes); }
    QByteArray ini() const { return readFile(iniPath()); }
    bool hasIni() const { return QFileInfo::exists(iniPath()); }
    // Moves the file's time into the past, so that any later write shows in it.
    void ageIni() const
    {
        // ReadWrite opens the file without emptying it, and setFileTime needs an open file. A
        // failed QVERIFY here returns only from this helper, not from the test that called it.
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Three days is far more than the resolution of any file time, so a write can't go
        // unnoticed for having happened in the same moment.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }
    // Builds a new QFileInfo for each call, so the time comes from the disk and not from an
    // earlier object's cache.
    QDateTime iniTime() const { return QFileInfo(iniPath()).lastModified(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// Tests how cursor positions, the last tab of each category and the last category are kept in one
// INI file. A typical test puts bytes in, creates a PositionFile, loads, changes values and saves.
// It then looks at the raw bytes or reads them through a second object, so values held only in
// memory can't pass for stored ones. Other tests check that the file is left alone when the object
// is disabled, nothing changed, or the file couldn't be read.
class PositionFileTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripThroughFreshFile();
    void readRules_data();
    void readRules();
    void disabledNeverTouchesTheFile();
    void keepsOtherSectionsAndComments();
    void changeWithoutLoadKeepsTheFile();
    void saveWritesOnlyChanges_data();
    void saveWritesOnlyChanges();
    void refusedWrite_data();
    void refusedWrite();
    void unreadableFileIsNotReplaced();
};

void PositionFileTest::roundTripThroughFreshFile()
{
    PositionFolder folder;
    {
        store::PositionFile file(folder.path(), true);
        file.load();
        file.setCursor(0, 2, 57);
        file.setCursor(10, 1, 123456);
        file.setLastTab(3, 7);
        file.setLastCategory(4);
        QString error;
        QVERIFY2(file.save(&error), qPrintable(error));
    }
    const QByteArray text = folder.ini();
    // Cursors are stored under category-tab, here category 0 and tab 2. The two checks below
    // include the section header, because the keys 3 and Category have a meaning only within their
    // own section.
    QVERIFY2(text.contains("0-2=57\r\n"), text.constData());
    QVERIFY2(text.contains("[Categories]\r\n3=7\r\n"), text.constData());
    QVERIFY2(text.contains("[Category]\r\nCategory=4\r\n"), text.constData());

    store::PositionFile again(folder.path(), true);
    again.load();
    QCOMPARE(again.cursor(0, 2), 57);
    QCOMPARE(again.cursor(10, 1), 123456);
    QCOMPARE(again.lastTab(3), 7);
    QCOMPARE(again.lastCategory(), 4);
    // Keys that only look alike are not the same key.
    QCOMPARE(again.cursor(1, 2), 0);
    // Tab 22 begins with the same characters as the stored 0-2, so a search by prefix would find
    // 57 here.
    QCOMPARE(again.cursor(0, 22), 0);
    // 7 was stored as a value, not as a category, and must not be found as a key.
    QCOMPARE(again.lastTab(7), 0);
}

void PositionFileTest::readRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("cursor02");
    QTest::addColumn<int>("lastTab3");
    QTest::addColumn<int>("lastCategory");

    QTest::newRow("decimal") << QByteArray("[Tabs]\r\n0-2=57\r\n[Categories]\r\n3=2\r\n[Category]\r\nCategory=5\r\n")
                             << 57 << 2 << 5;
    // Values with 0x are read as hexadecimal, with digits in either case: 0x1F is 31 and 0x0a is
    // 10.
    QTest::newRow("hexadecimal") << QByteArray("[Tabs]\r\n0-2=0x1F\r\n[Categories]\r\n3=0x0a\r\n") << 31 << 10 << 0;
    QTest::newRow("missing file") << QByteArray() << 0 << 0 << 0;
    QTest::newRow("missing keys") << QByteArray("[Tabs]\r\n0-3=9\r\n1-2=8\r\n[Categories]\r\n2=4\r\n") << 0 << 0 << 0;
    // Text that doesn't start with a number, or no text at all, reads as 0, just like a missing
    // key.
    QTest::newRow("not a number") << QByteArray("[Tabs]\r\n0-2=abc\r\n[Category]\r\nCategory=\r\n") << 0 << 0 << 0;
    // Section and key names match in any case, blanks around key and value don't count, and a bare
    // line feed ends a line.
    QTest::newRow("other case, LF lines, blanks")
        << QByteArray("[tabs]\n0-2 = 57 \n[CATEGORIES]\n3=  2\n[category]\ncategory=5\n") << 57 << 2 << 5;
    // The digits at the start count and the rest is ignored, unlike the tab widths in the notebook
    // lists, where "80px" gives 0.
    QTest::newRow("number followed by text") << QByteArray("[Tabs]\r\n0-2=12abc\r\n") << 12 << 0 << 0;
}

void PositionFileTest::readRules()
{
    QFETCH(QByteArray, content);
    QFETCH(int, cursor02);
    QFETCH(int, lastTab3);
    QFETCH(int, lastCategory);
    PositionFolder folder;
    // Empty content means no file at all here, not a file without bytes.
    if (!content.isEmpty())
        folder.putIni(content);
    store::PositionFile file(folder.path(), true);
    file.load();
    QCOMPARE(file.cursor(0, 2), cursor02);
    QCOMPARE(file.lastTab(3), lastTab3);
    QCOMPARE(file.lastCategory(), lastCategory);
}

void PositionFileTest::disabledNeverTouchesTheFile()
{
    PositionFolder folder;
    {
        store::PositionFile file(folder.path(), false);
        file.load();
        file.setCursor(0, 0, 5);
        file.setLastTab(0, 1);
        file.setLastCategory(2);
        file.copyCursor(0, 0, 1);
        file.swapCursors(0, 0, 1, 1);
        QString error;
        // Saving while disabled reports success: there was nothing to do, so the caller has no
        // error to show.
        QVERIFY(file.save(&error));
        // Even the value set a moment ago reads as 0, so a disabled object doesn't work as a store
        // in memory either.
        QCOMPARE(file.cursor(0, 0), 0);
    }
    QVERIFY(!folder.hasIni());
    // Checks for hidden files as well, which the test for CursPos.ini alone would miss.
    QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // An existing file is neither read nor written.
    const QByteArray stored("[Tabs]\r\n0-0=44\r\n[Category]\r\nCategory=3\r\n");
    folder.putIni(stored);
    store::PositionFile file(folder.path(), false);
    file.load();
    QCOMPARE(file.cursor(0, 0), 0);
    QCOMPARE(file.lastCategory(), 0);
    file.setCursor(0, 0, 9);
    QString error;
    QVERIFY(file.save(&error));
    QCOMPARE(folder.ini(), stored);
}

void PositionFileTest::keepsOtherSectionsAndComments()
{
    PositionFolder folder;
    folder.putIni("; written by hand\r\n[Window]\r\nLeft=12\r\nName=  \"quoted\"  \r\n\r\n"
                  "[Tabs]\r\n; the first note\r\n0-0=3\r\n0-1=0x10\r\n");
    {
        store::PositionFile file(folder.path(), true);
        file.load();
        file.setCursor(0, 0, 99);
        file.setLastCategory(1);
        QString error;
        QVERIFY2(file.save(&error), qPrintable(error));
    }
    const QByteArray text = folder.ini();
    QVERIFY2(text.startsWith("; written by hand\r\n"), text.constData());
    QVERIFY2(text.contains("[Window]\r\nLeft=12\r\n"), text.constData());
    // Only the key is checked here; the test leaves open whether the blanks and quotes around the
    // value survive.
    QVERIFY2(text.contains("Name="), text.constData());
    QVERIFY2(text.contains("; the first note\r\n"), text.constData());
    QVERIFY2(text.contains("0-0=99\r\n"), text.constData());
    // The old line has to be replaced. If the new value were merely added, the file would hold the
    // key twice.
    QVERIFY2(!text.contains("0-0=3"), text.constData());

    store::PositionFile again(folder.path(), true);
    // This object never called load(), so the getter has to read the file itself. 0x10 is 16 and
    // was not among the changes.
    QCOMPARE(again.cursor(0, 1), 16);
    QCOMPARE(again.cursor(0, 0), 99);
    QCOMPARE(again.lastCategory(), 1);
}

void PositionFileTest::changeWithoutLoadKeepsTheFile()
{
    // A caller that forgets load() must not replace the file with only its own value.
    PositionFolder folder;
    folder.putIni("[Tabs]\r\n0-1=5\r\n[Categories]\r\n0=2\r\n");
    {
        store::PositionFile file(folder.path(), true);
        // The first change has to bring in the stored file before it sets its own value, or save()
        // would write 0-2 alone and lose the other entries.
        file.setCursor(0, 2, 7);
        QString error;
        QVERIFY2(file.save(&error), qPrintable(error));
    }
    store::PositionFile again(folder.path(), true);
    QCOMPARE(again.cursor(0, 1), 5);
    QCOMPARE(again.cursor(0, 2), 7);
    QCOMPARE(again.lastTab(0), 2);
}

void PositionFileTest::saveWritesOnlyChanges_data()
{
    // change: what is done between load() and save().
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");

    // 0-0 and 0-1 hold the same number, 31, once in decimal and once in hexadecimal. The rows on
    // equal values depend on that: comparing text instead of numbers would cause a needless write.
    const QByteArray stored("[Tabs]\r\n0-0=31\r\n0-1=0x1F\r\n[Categories]\r\n0=1\r\n");
    QTest::newRow("nothing, no file") << QByteArray() << u"none"_s << false;
    QTest::newRow("reads only, no file") << QByteArray() << u"read"_s << false;
    QTest::newRow("nothing, file") << stored << u"none"_s << false;
    QTest::newRow("reads only, file") << stored << u"read"_s << false;
    QTest::newRow("same value") << stored << u"same"_s << false;
    QTest::newRow("same value written in hex") << stored << u"samehex"_s << false;
    QTest::newRow("swap of equal values") << stored << u"swapequal"_s << false;
    // Swapping or copying keys that don't exist must not create them with the value 0.
    QTest::newRow("swap of two missing keys") << QByteArray() << u"swapmissing"_s << false;
    QTest::newRow("copy of a missing key onto a missing key") << QByteArray() << u"copymissing"_s << false;
    QTest::newRow("other value") << stored << u"other"_s << true;
    // A missing key also reads as 0, but setting it to 0 is still a change, because the key is
    // then stored.
    QTest::newRow("first value 0 creates the file") << QByteArray() << u"zero"_s << true;
    QTest::newRow("swap of different values") << stored << u"swaplast"_s << true;
}

void PositionFileTest::saveWritesOnlyChanges()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, change);
    QFETCH(bool, written);
    PositionFolder folder;
    if (!content.isEmpty()) {
        folder.putIni(content);
        folder.ageIni();
    }
    // Taken after the file was aged, so it is the old time that any write would replace. Without a
    // file it means nothing, and those rows check for existence instead.
    const QDateTime before = folder.iniTime();

    store::PositionFile file(folder.path(), true);
    file.load();
    if (change == u"read"_s) {
        QCOMPARE(file.cursor(0, 0), content.isEmpty() ? 0 : 31);
        QCOMPARE(file.lastCategory(), 0);
    } else if (change == u"same"_s) {
        file.setCursor(0, 0, 31);
        file.setLastTab(0, 1);
    } else if (change == u"samehex"_s) {
        file.setCursor(0, 1, 31);
    } else if (change == u"swapequal"_s) {
        file.swapCursors(0, 0, 0, 1);
    } else if (change == u"swapmissing"_s) {
        file.swapCursors(4, 0, 5, 0);
        file.swapLastTabs(4, 5);
    } else if (change == u"copymissing"_s) {
        file.copyCursor(2, 3, 2);
    } else if (change == u"other"_s) {
        file.setCursor(0, 0, 32);
    } else if (change == u"zero"_s) {
        file.setCursor(0, 0, 0);
    } else if (change == u"swaplast"_s) {
        // Category 0 has tab 1 stored and category 1 has none, so the two differ and the swap has
        // to be saved.
        file.swapLastTabs(0, 1);
    }
    QCOMPARE(file.hasUnsavedChanges(), written);
    QString error;
    QVERIFY2(file.save(&error), qPrintable(error));
    // Holds in both cases: a successful save clears the pending state, and without changes there
    // was none.
    QVERIFY(!file.hasUnsavedChanges());
    if (content.isEmpty()) {
        QCOMPARE(folder.hasIni(), written);
    } else {
        // The time has to differ exactly when a write was expected. Comparing only the bytes would
        // miss a rewrite with the same contents.
        QCOMPARE(folder.iniTime() != before, written);
        if (!written)
            QCOMPARE(folder.ini(), content);
    }
}

void PositionFileTest::refusedWrite_data()
{
    QTest::addColumn<QString>("blocker");
    // Root ignores permission bits: block the write with things no permission can fix.
    QTest::newRow("folder is a regular file") << u"folder-file"_s;
    QTest::newRow("position file is a folder") << u"ini-folder"_s;
}

void PositionFileTest::refusedWrite()
{
    QFETCH(QString, blocker);
    PositionFolder base;
    QString folder = base.path();
    if (blocker == u"folder-file"_s) {
        QFile plain(base.path() + u"plain"_s);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // The final slash makes the regular file look like a folder to the store, and nothing can
        // be created below it.
        folder = base.path() + u"plain/"_s;
    } else {
        QVERIFY(QDir(base.path()).mkdir(u"CursPos.ini"_s));
        // A folder that isn't empty can't be replaced by a file or removed by a simple delete; the
        // last check looks for this inner folder.
        QVERIFY(QDir(base.path() + u"CursPos.ini"_s).mkdir(u"inside"_s));
    }
    store::PositionFile file(folder, true);
    file.load();
    file.setCursor(0, 0, 5);
    QString error;
    QVERIFY(!file.save(&error));
    // The message has to begin with the full path; what follows the colon depends on the blocker
    // and is left open.
    QVERIFY2(error.startsWith(u"Unable to write to "_s + folder + u"CursPos.ini: "_s), qPrintable(error));
    // The change is still pending: nothing claims it was written.
    QVERIFY(file.hasUnsavedChanges());
    if (blocker == u"ini-folder"_s)
        QVERIFY(QFileInfo(base.path() + u"CursPos.ini/inside"_s).isDir());
}

void PositionFileTest::unreadableFileIsNotReplaced()
{
    PositionFolder folder;
    const QByteArray stored("[Tabs]\r\n0-0=44\r\n");
    folder.putIni(stored);
    // The file may be written but not read. Writing would thus be permitted, and the save has to
    // be refused because the old contents are unknown.
    QFile::setPermissions(folder.iniPath(), QFile::WriteOwner);
    // Starts at -1, so the 0 expected below can only come from cursor().
    int read = -1;
    bool saved = true;
    QString error;
    {
        // Root reads any file; without its overrides it is refused like everybody else.
        const faults::PermissionsEnforced enforced;
        QVERIFY(enforced.isValid());
        store::PositionFile file(folder.path(), true);
        file.load();
        read = file.cursor(0, 0);
        file.setCursor(0, 1, 5);
        saved = file.save(&error);
    }
    // Read permission has to be back before ini() reads the file for the comparison.
    QFile::setPermissions(folder.iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    // The stored 44 can't be read, so the getter falls back to 0, as for a missing key.
    QCOMPARE(read, 0);
    // Saving here would have written a file with 0-1 alone and lost 0-0=44.
    QVERIFY(!saved);
    QVERIFY2(error.startsWith(u"Unable to write to "_s + folder.iniPath()), qPrintable(error));
    QCOMPARE(folder.ini(), stored);
}

QUILLMARK_TEST(PositionFileTest)

#include "tst_positionfile.moc"
